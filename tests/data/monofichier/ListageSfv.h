// Test helper: a virtual file system's tree as text lines, listed by the
// file system itself or by the independent Python reader of store files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/monofichier/SystemeFichiersVirtuel.h"
#include "framework/base/Format.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql {

// Turns a file system's tree into lines that can be compared one by one with those printed by a
// separate Python process. ListerSfv walks the tree depth first, TexteValeurSfv turns each value
// into a type digit and text, and HexaSfv spells bytes as two hex digits each.
// ListerParLecteurPython returns the script's lines unparsed, so order and spacing must match
// exactly.
inline std::string HexaSfv(const TBytesSfv& AOctets) {
  std::string texte;
  for (uint8_t octet : AOctets) texte += StringVersUtf8(Format(u"%.2x", int32_t{octet}));
  return texte;
}

inline std::string TexteValeurSfv(TSystemeFichiersVirtuel& ASfv, const String& AChemin, int32_t AGenre) {
  switch (AGenre) {
    case kGenreSfvString:
      return "2 " + StringVersUtf8(ASfv.LireValeur<String>(AChemin, false));
    case kGenreSfvInteger:
      return "3 " + std::to_string(ASfv.LireValeur<int32_t>(AChemin, false));
    case kGenreSfvBoolean:
      return std::string("5 ") + (ASfv.LireValeur<bool>(AChemin, false) ? "1" : "0");
    // The double's bytes are written in memory order, which compares every bit without decimal
    // rounding: 2.0 gives "4 0000000000000040" on a little-endian machine.
    case kGenreSfvDouble: {
      const double valeur = ASfv.LireValeur<double>(AChemin, false);
      TBytesSfv octets(8);
      std::memcpy(octets.data(), &valeur, 8);
      return "4 " + HexaSfv(octets);
    }
    // Any kind without its own case is read as bytes; an empty value leaves "1 " with its trailing
    // space.
    default:
      return "1 " + HexaSfv(ASfv.LireValeur<TBytesSfv>(AChemin, false));
  }
}

// The tree as the file system itself shows it, in the reader's form.
inline void ListerSfv(TSystemeFichiersVirtuel& ASfv, const String& AChemin, std::vector<std::string>& ALignes) {
  TypeInfoFichierSfv info;
  // A path that isn't found adds no line.
  if (!ASfv.TryGetInfoFichier(AChemin, info, false)) return;
  const std::string chemin = StringVersUtf8(AChemin);
  ALignes.push_back("F " + chemin);
  if (info.InfoValeur.Genre != kGenreSfvAucun)
    ALignes.push_back("V " + chemin + " " + TexteValeurSfv(ASfv, AChemin, info.InfoValeur.Genre));
  for (const auto& attribut : info.InfoAttributs)
    ALignes.push_back("V " + chemin + "/@" + StringVersUtf8(attribut.Nom) + " " +
                      TexteValeurSfv(ASfv, AChemin + u"/@" + attribut.Nom, attribut.InfoValeur.Genre));
  // Children follow their parent's value and attributes; from the root "", a child F0 becomes
  // "/F0".
  for (const auto& nom : info.NomsElements) ListerSfv(ASfv, AChemin + u"/" + nom, ALignes);
}

inline std::vector<std::string> ListerParLecteurPython(const std::vector<std::string>& AFichiers) {
  std::vector<std::string> arguments = {"python3", (DossierFixtures() / "lecteur_monofichier.py").string()};
  arguments.insert(arguments.end(), AFichiers.begin(), AFichiers.end());
  platform::TProcessusEnfant processus("/usr/bin/python3", arguments);
  std::vector<std::string> lignes;
  while (std::optional<std::string> ligne = processus.LireLigne()) lignes.push_back(*ligne);
  // Output is drained before waiting, since a child blocked on a full pipe would never exit.
  EXPECT_EQ(processus.Attendre(), 0);
  return lignes;
}

}  // namespace ql
