// The program's entry: the model chooser, then the main window. Nothing is read from the command
// line.
#include "mainwindow/ProgramRun.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return sv::runProgram();
}
