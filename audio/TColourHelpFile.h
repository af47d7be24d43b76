#pragma once
// Where the colour help's switch is kept between runs: a small file of its own beside the
// highscore list, in the working directory. Anything but a file this game wrote reads as off,
// and a file that cannot be written leaves the switch as it is for this run.

class TColourHelpFile {
  public:
    TColourHelpFile() = delete;

    // 1 when the file says the help is on; 0 when it says off, is missing, unreadable or
    // damaged.
    static int Load();
    // Replaces the file whole (a failed write leaves the old one); returns 0.
    static int Save(int on);
};
