// How the batch is put to the user.
#pragma once

namespace kadotag {

// The program's usual way, or one of the ways its options ask for.
enum class BatchWay {
  kUsual,
  kDryRun,    // every file listed with its proposal; nothing renamed
  kYes,       // every file that can be renamed is, without a question
  kOneByOne,  // one question per file, where that is not the usual way
};

// The ways of BatchWay a program takes, as bits (1 << way).
inline constexpr unsigned WayBit(BatchWay way) {
  return 1u << static_cast<unsigned>(way);
}

}  // namespace kadotag
