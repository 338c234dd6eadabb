// level/Preferences.h — the player's progress record: level to play, highest unlocked level
// and six counters, kept in the preference store under fixed keys. One record per store,
// owned by the store in force (PrefsStore::record): made and loaded on the first Instance()
// of a run, gone with its store, so a new run or a demo's own store reads afresh. Without a
// store it holds the defaults and keeps nothing. Every setter writes all eight keys and
// flushes, so a change is on disk when it returns. Does not check ranges: callers decide what
// a stored value means.
#pragma once
#include <memory>
#include <string>

class Preferences {
public:
    static Preferences& Instance();

    void Load();
    void Save();
    // Deletes every key of the store (other records' too), flushes, reloads the defaults.
    void Reset();

    int Level() const { return _level; }
    void Level(int value);
    int LevelUnlock() const { return _levelUnlock; }
    void LevelUnlock(int value);
    int Score() const { return _score; }
    void Score(int value);
    int RateUs() const { return _rateUs; }
    void RateUs(int value);
    int Control() const { return _control; }
    void Control(int value);
    int SwordSelected() const { return _SwordSelected; }
    void SwordSelected(int value);
    int Sword1Unlock() const { return _Sword1Unlock; }
    void Sword1Unlock(int value);
    int Sword2Unlock() const { return _Sword2Unlock; }
    void Sword2Unlock(int value);

    // Completion of level n, kept in the store beside the record under "Level<n>": 1 once
    // completed. The one place that key is spelt; a write goes to disk with the next save.
    static std::string CompletionKey(int level);
    static bool LevelCompleted(int level);
    static void SetLevelCompleted(int level, bool completed);

private:
    Preferences() = default;
    void set(int& field, int value);

    int _level = 1;
    int _levelUnlock = 1;
    int _score = 0;
    int _rateUs = 1;
    int _SwordSelected = 1;
    int _Sword1Unlock = 0;
    int _Sword2Unlock = 0;
    int _control = 1;
};
