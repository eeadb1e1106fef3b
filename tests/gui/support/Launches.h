// Later launches of the editor, as the one-editor socket sees them.
#pragma once

#include <QString>
#include <QStringList>

namespace qvl::test {

// A server name of this test run's own, different at every call, so that
// no editor running on the machine takes part.
QString TestServerName();

// A later launch handing fileNames over, from a thread of its own as from
// a process of its own: the running editor answers from this thread's
// event loop meanwhile.
bool HandOver(const QString& serverName, const QStringList& fileNames, int timeoutMs = 5000);

}  // namespace qvl::test
