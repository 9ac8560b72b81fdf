/*
 * Counts the printer names Qt reports as available, converted to int.
 */
#include "app/installed_printers.h"

#include <QPrinterInfo>

int InstalledPrinterCount() {
    return int(QPrinterInfo::availablePrinterNames().size());
}
