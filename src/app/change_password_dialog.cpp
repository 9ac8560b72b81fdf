#include "app/change_password_dialog.h"

#include "app/app_state.h"
#include "catalogue/engine_database.h"
#include "catalogue/error_box.h"
#include "catalogue/login_digest.h"
#include "catalogue/shared_connection.h"
#include "platform/message_box.h"
#include "platform/pointer.h"

#include <QLineEdit>
#include <QPushButton>

using platform::ControlKind;

FrmChangePwd::FrmChangePwd(AppState& state, QWidget* parent) : FixedForm(parent), state_(state) {
    build("FrmChangePwd", "Change/Remove Password", 3030, 3795,
          {
              {"Label4", ControlKind::Label, "Login Name:", 120, 120, 1095, 255, 0, false, false,
               "", 9},
              {"txtlogin", ControlKind::TextBox, "", 120, 360, 2775, 375, 0, false, true,
               "Enter assigned login name.", 6},
              {"Label1", ControlKind::Label, "Current Password:", 120, 960, 1575, 255, 0, false,
               false, "", 0},
              {"TxtOldPwd", ControlKind::TextBox, "", 120, 1200, 2775, 375, 14, true, false,
               "Enter current assigned password", 1},
              {"Label2", ControlKind::Label, "New Password:", 120, 1680, 1215, 255, 0, false, false,
               "", 7},
              {"TxtNewPwd", ControlKind::TextBox, "", 120, 1920, 2775, 375, 14, true, false,
               "Enter new password.", 2},
              {"Label3", ControlKind::Label, "Confirm New Password:", 120, 2520, 1695, 255, 0,
               false, false, "", 8},
              {"txtRePwd", ControlKind::TextBox, "", 120, 2760, 2775, 375, 14, true, false,
               "Re-enter new password.", 3},
              {"CmdOk", ControlKind::Button, "&Ok", 240, 3360, 975, 375, 0, false, false,
               "Press to assign new password.", 4},
              {"CmdCancel", ControlKind::Button, "&Cancel", 1800, 3360, 975, 375, 0, false, false,
               "Press to cancel and exit.", 5},
          });
    txtlogin = findChild<QLineEdit*>(QStringLiteral("txtlogin"));
    TxtOldPwd = findChild<QLineEdit*>(QStringLiteral("TxtOldPwd"));
    TxtNewPwd = findChild<QLineEdit*>(QStringLiteral("TxtNewPwd"));
    txtRePwd = findChild<QLineEdit*>(QStringLiteral("txtRePwd"));
    CmdOk = findChild<QPushButton*>(QStringLiteral("CmdOk"));
    CmdCancel = findChild<QPushButton*>(QStringLiteral("CmdCancel"));

    connect(TxtOldPwd, &QLineEdit::textChanged, this,
            [this] { CmdOk->setEnabled(!TxtOldPwd->text().isEmpty()); });
    connect(TxtOldPwd, &QLineEdit::returnPressed, this, [this] { TxtNewPwd->setFocus(); });
    connect(TxtNewPwd, &QLineEdit::returnPressed, this, [this] { txtRePwd->setFocus(); });
    connect(txtRePwd, &QLineEdit::returnPressed, this, &FrmChangePwd::CmdOk_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmChangePwd::CmdOk_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &FrmChangePwd::reject);

    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;
    try {
        const engine::RowSet rows =
            db->openRecordset(QStringLiteral("SELECT LoginName FROM UserTab"));
        if (rows.recordCount() > 0)
            txtlogin->setText(rows.value(0).toString());
    } catch (const engine::DbError& error) {
        ShowDbError(error);
    }
    platform::RestoreDefaultPointer();
    CmdOk->setEnabled(false);
    TxtOldPwd->clear();
    TxtNewPwd->clear();
    txtRePwd->clear();
}

void FrmChangePwd::refused() {
    TxtOldPwd->clear();
    txtRePwd->clear();
    TxtNewPwd->clear();
    TxtOldPwd->setFocus();
}

void FrmChangePwd::CmdOk_Click() {
    if (txtRePwd->text() != TxtNewPwd->text()) {
        platform::MsgBox(QStringLiteral("Invalid Login Name or Password.") + QStringLiteral(" ") +
                             QStringLiteral("Please try again."),
                         platform::MsgButtons::OK, platform::MsgIcon::Information);
        refused();
        return;
    }
    engine::Database* db = GetDatabase(state_, state_.CurrentDbPath);
    if (!db)
        return;

    const QString oldDigest = DigestLoginPassword(TxtOldPwd->text());
    const QString newPassword = TxtNewPwd->text();
    try {
        const engine::RowSet rows = db->openRecordset(
            QStringLiteral("SELECT rowid FROM UserTab WHERE LoginName = ? AND LoginPassword = ?"),
            {state_.CurrentLoginName, oldDigest});
        if (rows.recordCount() == 0) {
            platform::MsgBox(QStringLiteral("Invalid Login Name or Old Password."));
            refused();
            return;
        }
        if (rows.recordCount() == 1) {
            if (!newPassword.isEmpty())
                db->update(QStringLiteral("UserTab"),
                           {{QStringLiteral("LoginName"), state_.CurrentLoginName},
                            {QStringLiteral("LoginPassword"), DigestLoginPassword(newPassword)}},
                           QStringLiteral("rowid = ?"), {rows.value(0)});
            else
                db->execute(
                    QStringLiteral("DELETE FROM UserTab WHERE LoginName = ? AND LoginPassword = ?"),
                    {state_.CurrentLoginName, oldDigest});
        }
    } catch (const engine::DbError& error) {
        ShowDbError(error);
        return;
    }
    if (newPassword.isEmpty())
        state_.setPasswordMenuCaption(QStringLiteral("Add Login/Password"));
    platform::RestoreDefaultPointer();
    accept();
}
