// Test helper: a gettext MO catalogue compiled by msgfmt from a small PO text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ql {

// The header entry of a PO text in UTF-8, with the "Project-Id-Version"
// value AVersion.
inline std::string EnTetePo(std::string_view AVersion) {
  return "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: " + std::string(AVersion) +
         "\\n\"\n\"MIME-Version: 1.0\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
         "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
}

// Writes APo to ADossier/ANom.po and compiles it to ADossier/ANom.mo with
// msgfmt (AOptions added to its command line). The catalogue's path; empty
// when msgfmt fails.
inline std::filesystem::path CompilerCatalogueMsgfmt(const std::filesystem::path& ADossier, const std::string& ANom,
                                                     std::string_view APo, const std::string& AOptions = {}) {
  const std::filesystem::path source = ADossier / (ANom + ".po");
  const std::filesystem::path catalogue = ADossier / (ANom + ".mo");
  std::ofstream(source, std::ios::binary) << APo;
  const std::string commande =
      "msgfmt " + AOptions + " -o '" + catalogue.string() + "' '" + source.string() + "'";
  if (std::system(commande.c_str()) != 0) return {};
  return catalogue;
}

}  // namespace ql
