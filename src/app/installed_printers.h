#pragma once

// The number of printers that the system lists for the user.
int InstalledPrinterCount();
