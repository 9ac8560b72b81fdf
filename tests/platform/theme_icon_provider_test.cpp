#include "platform/theme_icon_provider.h"

#include <gtest/gtest.h>

namespace {

// Whether the desktop's theme has a picture differs between machines; keys that name no known
// type must still give an icon value the caller can test.
TEST(ThemeIconProviderTest, UnknownAndOddKeysAreSafe) {
    const platform::ThemeIconProvider icons;
    for (const char* key : {".zzzunknown", "", ".", "App.ico", "noextension"})
        (void)icons.smallIconForKey(key).isNull();
}

}  // namespace
