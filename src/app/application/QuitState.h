#pragma once
// Where the program's quit stands and which files later starts handed over
// have not opened yet: the one record Velorin reads and writes for both, so
// that the rules of quitting (before the start's files open, during long
// work, during a show, in File > Quit's questions) and of hand-overs after a
// quit was asked for read in one place.
//
// The rules it holds:
// - A quit signal's quit asks (as File > Quit) only once nothing holds it:
//   the start's own files end first when it came before they opened; long
//   work, a show on air and saves under way end first otherwise, each
//   waited for once, however often a window closes meanwhile.
// - A quit is asked for from a quit signal on (whatever its quit waits
//   for), while File > Quit asks and closes, and once the quit is decided.
//   From then on no later start is told that its files were taken: it opens
//   them in a Velorin of its own (takesHandOver). When the quit asked for
//   ends without quitting (its question answered Cancel), files are taken
//   again.
// - Files a start was told were taken are the user's: none is dropped or
//   merged with another. Each waits where it came (for the start's end, the
//   event loop, long work's end, the show's end) and opens once; a quit that
//   comes first opens every one of them and asks about them as about any
//   open script before anything closes.

#include <QStringList>

struct QuitState {
    // What a quit signal's quit does now.
    enum class Signal {
        None,         // no quit signal's quit is under way
        EndsStart,    // it came before the start opened its files: the start
                      // ends without them, then the quit asks as File > Quit
        WaitsForWork, // it waits for long work's end (one call once it ends)
        WaitsForShow, // it waits for the show's end (a window that closes or
                      // hides looks again)
        WaitsForSaves, // it waits for the saves under way to end (the last
                       // one's end looks again: Velorin::SaveEnds)
        Asks,         // it asks and closes as File > Quit does
    };
    // How far the program is on its way to its end.
    enum class Stage {
        Running,
        Decided, // the event loop was told to end
        Closed,  // the close steps run or ran
    };

    // One place where handed-over files wait. waits: a hand-over waits here,
    // also one with no files (a start without files: it brings the front
    // window forward); files: in the order they came.
    struct Waiting {
        QStringList files;
        bool waits = false;

        void add(const QStringList& more)
        {
            files += more;
            waits = true;
        }
        // The files, and nothing waits here any more.
        QStringList take()
        {
            waits = false;
            QStringList out;
            out.swap(files);
            return out;
        }
    };

    Signal signal = Signal::None;
    Stage stage = Stage::Running;
    // File > Quit asks and closes (the user's own or a signal's).
    bool fileQuitAsks = false;
    // Saves of scripts under way (Velorin::SaveBegins, SaveEnds): a quit
    // signal's quit waits for them before it asks.
    int savesUnderWay = 0;
    // A quit signal has come during this run: the close steps then say what
    // failed in the log, with no alert that nobody may be there to answer.
    bool signalCame = false;

    // Handed over by later starts before the start had opened its own files.
    Waiting forStartsEnd;
    // Taken in the exchange with a start, to open from the event loop.
    Waiting forEventLoop;
    // Handed over during long work, to open once it ends.
    Waiting forWorksEnd;
    // Handed over during a show, to open once it ends.
    Waiting forShowsEnd;

    // Whether a quit is asked for or under way: a quit signal's (whatever
    // it waits for), File > Quit's questions and closes, a decided quit.
    bool quitAskedFor() const { return signal != Signal::None || fileQuitAsks || stage != Stage::Running; }
    // Whether a later start's files are taken now: not once a quit is asked
    // for (the start opens them in a Velorin of its own).
    bool takesHandOver() const { return !quitAskedFor(); }
    // Whether a quit signal's quit holds the start from opening its files.
    bool startEnds() const { return signal == Signal::EndsStart; }

    // Whether any handed-over file waits to open.
    bool handOversWait() const
    {
        return !forStartsEnd.files.isEmpty() || !forEventLoop.files.isEmpty() || !forWorksEnd.files.isEmpty() ||
               !forShowsEnd.files.isEmpty();
    }
    // Every waiting file, in the order they came: those of the start first,
    // the ones still on their way from the exchange last; nothing waits any
    // more.
    QStringList takeHandOvers()
    {
        QStringList files = forStartsEnd.take();
        files += forWorksEnd.take();
        files += forShowsEnd.take();
        files += forEventLoop.take();
        return files;
    }
    // The same, without taking them (for the log).
    QStringList waitingFiles() const
    {
        return forStartsEnd.files + forWorksEnd.files + forShowsEnd.files + forEventLoop.files;
    }
};
