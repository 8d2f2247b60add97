#pragma once
#include "sound/SoundEngine.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A sound engine without a device for the sound tests: its voices record every call in order
// and copy what they are given, and the test says how many buffers are still queued (as if the
// device had played the rest).
class FakeSoundVoice : public braxGame::SoundVoice {
public:
    struct Submit {
        std::vector<unsigned char> bytes;
        const unsigned char* data;
        bool endOfStream;
    };

    struct Record {
        std::vector<std::string> calls;
        std::vector<Submit> submits;
        std::vector<float> volumes;
        bool destroyed = false;
        bool refuseSubmit = false;
        bool refuseStart = false;
        unsigned queued = 0;
        // Calls that ran while another call on the same voice was still inside.
        std::atomic<int> overlaps{0};
        std::atomic<int> inside{0};
    };

    explicit FakeSoundVoice(std::shared_ptr<Record> record_) : record(std::move(record_)) {}
    ~FakeSoundVoice() override { record->destroyed = true; }

    bool SubmitBuffer(const unsigned char* data, unsigned bytes, bool endOfStream) override
    {
        Enter guard(*record, "Submit");
        if (record->refuseSubmit)
            return false;
        record->submits.push_back(Submit{std::vector<unsigned char>(data, data + bytes), data, endOfStream});
        ++record->queued;
        return true;
    }
    bool Start() override
    {
        Enter guard(*record, "Start");
        return !record->refuseStart;
    }
    void Stop() override { Enter guard(*record, "Stop"); }
    void FlushSourceBuffers() override
    {
        Enter guard(*record, "Flush");
        record->queued = 0;
    }
    void SetVolume(float amplitude) override
    {
        Enter guard(*record, "SetVolume");
        record->volumes.push_back(amplitude);
    }
    unsigned GetBuffersQueued() override
    {
        Enter guard(*record, "GetState");
        return record->queued;
    }

private:
    struct Enter {
        Record& record;
        Enter(Record& record_, const char* call) : record(record_)
        {
            if (record.inside.fetch_add(1) != 0)
                ++record.overlaps;
            record.calls.push_back(call);
        }
        ~Enter() { record.inside.fetch_sub(1); }
    };
    std::shared_ptr<Record> record;
};

class FakeSoundEngine : public braxGame::SoundEngine {
public:
    struct State {
        bool ready = true;
        bool refuseVoices = false;
        int commits = 0;
        bool destroyed = false;
        // Every voice made, in order, with the format it was asked for.
        std::vector<std::shared_ptr<FakeSoundVoice::Record>> voices;
        std::vector<std::pair<int, int>> formats;
    };

    explicit FakeSoundEngine(std::shared_ptr<State> state_) : state(std::move(state_)) {}
    ~FakeSoundEngine() override { state->destroyed = true; }

    bool IsReady() override { return state->ready; }
    braxGame::SoundVoice* CreateSourceVoice(int channels, int sampleRate) override
    {
        state->formats.emplace_back(channels, sampleRate);
        if (state->refuseVoices)
            return nullptr;
        state->voices.push_back(std::make_shared<FakeSoundVoice::Record>());
        return new FakeSoundVoice(state->voices.back());
    }
    void CommitChanges() override { ++state->commits; }

private:
    std::shared_ptr<State> state;
};
