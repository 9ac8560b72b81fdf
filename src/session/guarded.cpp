#include "session/guarded.h"

#include "catalogue/engine_error.h"
#include "catalogue/error_box.h"
#include "platform/error_text.h"

#include <QString>

#include <exception>
#include <new>

namespace {

const QString kSource = QStringLiteral("VYX");

// The box itself must not throw out of the handler either.
void show(const platform::ErrorText& text) noexcept {
    try {
        platform::ShowErrorBox(text);
    } catch (...) {
    }
}

}  // namespace

bool RunGuarded(const std::function<void()>& step, int line) noexcept {
    try {
        step();
        return true;
    } catch (const engine::DbError& error) {
        // Damage in the open catalogue goes to its repair question, through the common box.
        try {
            ShowDbError(error, line);
        } catch (...) {
        }
    } catch (const std::bad_alloc&) {
        show({7, line, QStringLiteral("Out of memory"), kSource});
    } catch (const std::exception& error) {
        show({0, line, QString::fromLocal8Bit(error.what()), kSource});
    } catch (...) {
        show({0, line, QStringLiteral("Unexpected error"), kSource});
    }
    return false;
}

bool RunQuietly(const std::function<void()>& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}
