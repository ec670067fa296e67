// The program's entry: the model chooser, then the main window. Nothing is read from the command
// line.
#include "mainwindow/ProgramRun.h"
#include "ui/FontConfiguration.h"

#include <QApplication>

int main(int argc, char **argv)
{
    sv::beginReadingFontConfiguration();
    QApplication app(argc, argv);
    return sv::runProgram();
}
