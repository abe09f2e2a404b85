// Runs a program's real main window with one more certificate authority
// trusted, so its update check can be tried by hand against a local https
// server (build with TESSALINE_UPDATE_ADDRESS / QUORVANE_UPDATE_ADDRESS set
// to that server's "up.txt"). Copy it into a scratch program folder first:
// the update writes its files beside the executable.
//   update_tryout tessaline|quorvane authority.pem
#include "converter/ui/main_form.h"
#include "services/ui/look.h"
#include "services/ui/quit_with_window.h"
#include "watermark/ui/main_form.h"

#include <QApplication>
#include <QFile>
#include <QSslConfiguration>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ApplyLook(app);
    const QStringList args = app.arguments();
    QFile pem(args.value(1));
    if (args.size() < 2 || !pem.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "usage: update_tryout_<program> authority.pem\n");
        return 2;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(QSslCertificate::fromData(pem.readAll(), QSsl::Pem));
    QSslConfiguration::setDefaultConfiguration(ssl);

#ifdef TRYOUT_QUORVANE
    auto window = std::make_unique<TForm_Main>();
    if (!window->LoadCatalogue())
        std::fprintf(stderr, "no format.dat beside the program: the profile menu stays empty\n");
#else
    auto window = std::make_unique<TForm1>();
#endif
    QuitWithWindow(*window);
    window->show();
    return app.exec();
}
