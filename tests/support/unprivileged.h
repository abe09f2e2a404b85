#pragma once
// Runs an attempt as an unprivileged user when the tests run as the
// superuser, whom folder permissions do not bind (in a forked child), and
// returns the text it gives; as any other user it runs in place.
// "child failed" when the child could not drop its privileges or crashed.
#include <QString>
#include <functional>

QString RunUnprivileged(const std::function<QString()>& attempt);
