#pragma once

// Who asks for an opening of the shared connection's file. The user's waits for a file that
// another program holds locked and paints the window while it works; the wake-up timer's tick
// gives such a file up at once and lets no events run.
enum class OpeningFrom { User, Timer };
