/*
 * Records what other JACK clients play into one fixed-length buffer on a client of the test's own.
 * The constructor opens the client without starting a server, registers one input port per source,
 * installs the process callback, activates, then connects each source to its port and counts the
 * wires that took. Once isReady holds, start() rewinds the write position and arms recording. The
 * JACK thread's callback then copies each block until the buffer is full, and isFull tells the
 * test thread when getAudio is complete.
 */
#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <jack/jack.h>
#include <atomic>
#include <vector>

/** A JACK client of the test's own that records what other clients' ports play: one input
    port per source, wired at construction, into a buffer of fixed length. */
class JackRecorder
{
public:
    JackRecorder (const juce::StringArray& sources, int capacityFrames)
        : client (jack_client_open ("qv recorder", JackNoStartServer, nullptr)),
          audio (juce::jmax (1, sources.size()), capacityFrames)
    {
        /* At least one channel even with no sources; cleared so that any frames not yet recorded
           read as silence. */
        audio.clear();
        if (client == nullptr)
            return;
        for (int i = 0; i < sources.size(); ++i)
            ports.push_back (jack_port_register (client, ("in " + juce::String (i + 1)).toRawUTF8(),
                                                 JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        /* The callback is set before activation and the wires are made after it, as JACK requires. */
        jack_set_process_callback (client, process, this);
        jack_activate (client);
        for (int i = 0; i < sources.size(); ++i)
            wired += jack_connect (client, sources[i].toRawUTF8(), jack_port_name (ports[(size_t) i])) == 0 ? 1 : 0;
    }

    ~JackRecorder()
    {
        if (client != nullptr)
            jack_client_close (client);
    }

    /* Ready only if every source got wired and there was at least one. */
    bool isReady() const { return client != nullptr && wired == (int) ports.size() && wired > 0; }
    double getSampleRate() const { return client != nullptr ? jack_get_sample_rate (client) : 0.0; }

    /** Starts filling the buffer from its beginning. */
    void start() { written = 0; recording = true; }

    bool isFull() const { return written.load() >= audio.getNumSamples(); }

    const juce::AudioBuffer<float>& getAudio() const { return audio; }

private:
    static int process (jack_nframes_t frames, void* arg)
    {
        auto& self = *static_cast<JackRecorder*> (arg);
        if (! self.recording.load())
            return 0;
        const int at = self.written.load();
        /* Clamps to the room left: with 48000 frames of capacity, 47800 written and a 256-frame
           block, n is 200; when full, n is 0 and nothing is copied. */
        const int n = juce::jmin ((int) frames, self.audio.getNumSamples() - at);
        if (n <= 0)
            return 0;
        for (size_t ch = 0; ch < self.ports.size(); ++ch)
            juce::FloatVectorOperations::copy (self.audio.getWritePointer ((int) ch, at),
                                               static_cast<const float*> (jack_port_get_buffer (self.ports[ch], frames)), n);
        self.written = at + n;
        return 0;
    }

    jack_client_t* const client;
    std::vector<jack_port_t*> ports;
    int wired = 0;
    juce::AudioBuffer<float> audio;
    std::atomic<int> written { 0 };
    std::atomic<bool> recording { false };
};
