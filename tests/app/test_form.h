#pragma once
// A designed form over a run of its own, as the main window holds the two, with the window's file
// commands over them: for tests of the form without the window around it.

#include "app/file_commands.h"
#include "app/form.h"
#include "app/run_controller.h"

namespace antsim {

struct TOwnRun {
    TRunController OwnRun;
};

class TTestForm : private TOwnRun, public TForm1 {
public:
    TTestForm() : TForm1(OwnRun), Files(this, OwnRun, *this) {}

    TFileCommands Files;
};

} // namespace antsim
