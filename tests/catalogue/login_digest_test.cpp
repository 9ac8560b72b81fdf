#include "catalogue/login_digest.h"

#include <gtest/gtest.h>

namespace {

TEST(DigestLoginPasswordTest, DigestsOfKnownPasswords) {
    const struct {
        const char* password;
        const char* digest;
    } cases[] = {
        {"abc", "516853"},
        {"", "49"},
        {"abcdefghijklmn", "69505457"},  // the longest a login box takes
        {"ZZZZZZZZZZZZZZ", "67526949"},
        {"pässwörd€", "53685149"},  // codes above 127: 228, 246 and the euro sign's 128
        {"Ā", "5248"},              // outside the code page: counted as "?"
        {"?", "5248"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DigestLoginPassword(QString::fromUtf8(c.password)), c.digest) << c.password;
}

TEST(DigestLoginPasswordTest, LetterCaseCounts) {
    EXPECT_NE(DigestLoginPassword("Secret"), DigestLoginPassword("secret"));
}

}  // namespace
