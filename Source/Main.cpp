// The process entry. The command line is not read: engine settings come from the environment.
#include "WinMain.h"

int main() { return WinMain(); }
