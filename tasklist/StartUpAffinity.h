#pragma once

// Keeps a start-up thread off the processor that the main thread ran on when
// the thread was made. The main thread sleeps again and again for the
// display's replies while the start-up threads work; with its processor
// left free it wakes there at once, rather than on one that must first be
// brought out of its idle state, which on a virtual machine takes long.
class StartUpAffinity {
public:
    // On the main thread, as the start-up thread is made.
    StartUpAffinity();

    // On the start-up thread; the threads it makes keep the same. Nothing
    // where the process may run on one processor only.
    void keepOffMainProcessor() const;

private:
    int mainProcessor_ = -1;
};
