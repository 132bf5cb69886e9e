// The idle benchmark's reference: the least a desktop program with a window does at rest. A
// plain application with one shown window and its event loop, nothing else; it says "ready"
// on its standard output once the window is up.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <unistd.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Tunestra"));
    window.resize(1000, 680);
    window.show();
    QTimer::singleShot(0, &window, [] {
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, "ready\n", 6);
    });
    return QApplication::exec();
}
