#pragma once

// Keeps a start-up thread on one processor other than the one the main
// thread ran on when the thread was made. The main thread sleeps again and
// again for the display's replies while the start-up threads work; with its
// processor left free it wakes there at once. Kept to one processor, the
// start-up threads take turns there rather than spreading over processors
// that are idle, each of which must first be brought out of its idle state,
// which on a virtual machine takes long.
class StartUpAffinity {
public:
    // On the main thread, as the start-up thread is made.
    StartUpAffinity();

    // On the start-up thread; the threads it makes keep the same: the next
    // processor after the main thread's that the process may use. Nothing
    // where the process may run on one processor only.
    void keepToOneOtherProcessor() const;

private:
    int mainProcessor_ = -1;
};
