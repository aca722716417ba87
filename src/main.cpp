// The program's entry point. On Windows this is a GUI-subsystem program:
// mingw's start-up code calls main without a console.
#include "app/run.hpp"

int main() { corvel::app::run(); }
