// The platform of a `storygame --headless` run: the recording platform, with sounds read from the
// assets' sound folder so that each plays for its real length, and the game's debug lines also
// shown on stderr.
#pragma once

#include "platform/headless/headless.hpp"

#include <string>

namespace headless {

class RunPlatform : public Platform {
  public:
    explicit RunPlatform(std::string sound_folder);
    engine::Audio& audio() override { return audio_; }
    void log(std::string_view line) override;

  private:
    // The recording audio, with clip names taken from the sound folder.
    class FolderAudio : public engine::Audio {
      public:
        FolderAudio(Audio& inner, std::string folder) : inner_(inner), folder_(std::move(folder)) {}
        Clip load(const std::string& path) override { return inner_.load(folder_ + "/" + path); }
        Voice play(Clip clip, bool loop, float volume) override { return inner_.play(clip, loop, volume); }
        void stop(Voice voice) override { inner_.stop(voice); }
        bool playing(Voice voice) const override { return inner_.playing(voice); }
        void pause_all() override { inner_.pause_all(); }
        void resume_all() override { inner_.resume_all(); }
        void hold(Voice voice, bool held) override { inner_.hold(voice, held); }

      private:
        Audio& inner_;
        std::string folder_;
    };
    FolderAudio audio_;
};

} // namespace headless
