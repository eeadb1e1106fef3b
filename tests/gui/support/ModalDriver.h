// Drives a dialog that the code under test runs modally with exec(): the
// test registers what to do with it before the command that opens it.
#pragma once

#include <functional>
#include <memory>

class QDialog;

namespace qvl::test {

// Once a modal dialog shows, calls act with it; act must close it (accept,
// reject or a button click). When no dialog shows within timeoutMs nothing
// is called. Returns a flag that tells afterwards whether act ran.
std::shared_ptr<bool> OnNextModal(std::function<void(QDialog*)> act, int timeoutMs = 5000);

}  // namespace qvl::test
