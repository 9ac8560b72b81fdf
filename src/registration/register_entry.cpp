/*
 * Runs the Register dialog modally on the stack until it closes.
 */
#include "registration/register_entry.h"

#include "registration/register_dialog.h"

void ShowRegister(AppState& state, QWidget* owner) {
    RegisterDialog dialog(state, owner);
    dialog.exec();
}
