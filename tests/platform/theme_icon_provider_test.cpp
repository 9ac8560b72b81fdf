#include "platform/theme_icon_provider.h"

#include "support/temp_folder.h"

#include <QDir>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The caller tells a type without a picture by a null icon and shows the generic one instead:
// a key that names no type, or an odd one, gives a null icon, and a type the theme draws only
// under its family's name gets that picture. A theme of one picture, for text, stands in for
// the desktop's, whose pictures differ between machines.
TEST(ThemeIconProviderTest, UnknownAndOddKeysAreSafe) {
    testing_support::TempFolder folder;
    const QString pictures = folder.path("vyx-test/16x16/mimetypes");
    ASSERT_TRUE(QDir().mkpath(pictures));
    testing_support::WriteFile(folder.path("vyx-test/index.theme"),
                               "[Icon Theme]\nName=vyx-test\nDirectories=16x16/mimetypes\n\n"
                               "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(pictures + "/text-x-generic.png"));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
    const QString fallbackTheme = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({folder.root()});
    QIcon::setFallbackSearchPaths({});
    QIcon::setFallbackThemeName(QStringLiteral("vyx-test"));
    QIcon::setThemeName(QStringLiteral("vyx-test"));

    const platform::ThemeIconProvider icons;
    const struct {
        const char* key;
        bool drawn;
    } cases[] = {
        {".zzzunknown", false}, {"", false},    {".", false},        {"App.ico", false},
        {"noextension", false}, {".txt", true}, {"Notes.TXT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(!icons.smallIconForKey(c.key).isNull(), c.drawn);
    }

    QIcon::setThemeName(themeName);
    QIcon::setFallbackThemeName(fallbackTheme);
    QIcon::setFallbackSearchPaths(fallbackPaths);
    QIcon::setThemeSearchPaths(searchPaths);
}

}  // namespace
