/*
 * Builds a file's new name from its video facts and the codec table, and fills in the question
 * that proposes it. The codec is looked up and made fit for a name first; that one result then
 * goes into the new name and into the proposal. Frame sizes pass through the same signed
 * conversion everywhere here.
 */
#include "rename/file_naming.h"

#include "rename/proposal.h"

namespace kadotag {
namespace {

// Names show the frame size as signed numbers, as the Windows program
// formats the system's unsigned ones.
int32_t Shown(uint32_t size) { return static_cast<int32_t>(size); }

std::string CodecNameOf(const PathSyntax& syntax, const CodecTable& table,
                        const platform::VideoFacts& facts) {
  return NameSafeCodecName(syntax, LookUpCodecName(table, facts.codec));
}

std::string NewNameFor(const PathSyntax& syntax, std::string_view path,
                       const platform::VideoFacts& facts,
                       std::string_view codec_name) {
  return NewFileName(syntax, path, Shown(facts.width), Shown(facts.height),
                     codec_name, facts.container == media::Container::kRiffAvi);
}

}  // namespace

FileNaming NameFile(const PathSyntax& syntax, const CodecTable& table,
                    std::string_view path, const platform::VideoFacts& facts) {
  FileNaming naming;
  // This must come first: the new name is built from the codec name stored here.
  naming.codec_name = CodecNameOf(syntax, table, facts);
  naming.new_name = NewNameFor(syntax, path, facts, naming.codec_name);
  return naming;
}

std::string NameTagOf(const platform::VideoFacts& facts,
                      std::string_view codec_name) {
  return NameTag(Shown(facts.width), Shown(facts.height), codec_name);
}

Proposal ProposalOf(std::string_view path, const platform::VideoFacts& facts,
                    const FileNaming& naming, int position, int count) {
  Proposal proposal;
  proposal.path = path;
  // Converted just as for the name, so question and name agree: a width of 4294967295 is -1 in
  // both.
  proposal.width = Shown(facts.width);
  proposal.height = Shown(facts.height);
  proposal.fourcc = facts.codec;
  proposal.codec_name = naming.codec_name;
  proposal.new_name = naming.new_name;
  proposal.position = position;
  proposal.count = count;
  return proposal;
}

}  // namespace kadotag
