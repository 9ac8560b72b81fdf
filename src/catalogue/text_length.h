#pragma once

#include <QString>

// The length of a text as the catalogue counts it: characters, not UTF-16 units (a character
// outside the Basic Multilingual Plane, an emoji say, is one). The size limits of the
// catalogue's text fields hold this length, so every check of a text against a field's size
// counts this way.
int CatalogueLength(const QString& text);

// The first `length` characters of the text, counted as CatalogueLength counts them: a
// character is never cut in half.
QString CatalogueLeft(const QString& text, int length);

// What a list, the ticker, a search or a reminder window reads of a stored text: no more than
// it can show, so that a text of any length another program stored costs a read of its start.
// A list cell, a panel or a tooltip shows a few hundred characters; a reminder's text box a few
// screens; a stored file path is read whole as long as it could name a file at all (a path of
// more characters than that has more bytes than any path the system opens).
inline constexpr int kShownTextLength = 500;
inline constexpr int kShownMemoLength = 8000;
inline constexpr int kShownPathLength = 8192;

// The text as a control shows it: its first `length` characters and an ellipsis when it is
// longer. A name or path another program stored may run to megabytes, and a tree, a label, a
// caption or a box lays out all it is given; the whole text stays where it is a key.
QString ShownText(const QString& text, int length = kShownTextLength);

// What an edit box shows of a text of any length: all of it while each of its lines is short
// enough for the box to lay out at once, else its start. A line of megabytes, which another
// program may store, would hold the window for minutes. A text so cut is shown, not edited, and
// is left as it is stored unless the user edits its box.
QString LongTextBoxText(const QString& stored);
// True when such a box holds the stored text whole: the user may edit it there.
bool LongTextBoxHoldsWhole(const QString& stored);

// The SQL expression that reads the first `length` characters of `column`: the engine hands
// over only those. A text is cut between characters (the engine counts characters, not bytes);
// a value stored as bytes is read as the text they encode, so that it is cut the same way.
// Null stays Null.
QString ShownTextSql(const QString& column, int length = kShownTextLength);
