// Stillpick's entry point.
#include <QApplication>

#include "app/stillpick_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    theApp.InitInstance();
    return 0;
}
