#pragma once

// The board files and conversions that a new board, or one updated from
// the older software, needs before the program runs, in steps that each run
// once: a step is done once its marker file is in the data root. The window
// runs them at each start, before the engine host and its threads exist.
class FirstStartInstaller
{
public:
    // Every step, always all of them, in their order; true when one did work
    // that needs a reboot.
    static bool runAll();

    // The steps, named after the software revision that brought them; each
    // returns true when it did work that needs a reboot.
    static bool runOnceControllerSh();
    static bool sysFileUpdateRunOnce();
    static bool r55UpdateRunOnce();
    static bool r61UpdateRunOnce();
    static bool r63UpdateRunOnce();
    static bool r65UpdateRunOnce();
    static bool r70UpdateRunOnce();
    static bool r71UpdateRunOnce();
};
