// Test helper: what python's email package reads in a mail
// (tests/fixtures/lecture_courriel.py): its type, headers (decoded), Date as
// Unix seconds, each leaf part's type, Content-ID, disposition and decoded
// bytes, and every defect the parser found.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/courriel/CourrierHtml.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

// Filled by brace initialisation from the fields of one PARTIE line, so the order of the members
// is the order of the fields. Reordering them would mix up the strings without a compile error.
struct TPartieCourrielLue {
  std::string Type;
  std::string IdContenu;
  std::string Disposition;
  std::vector<uint8_t> Octets;
  std::string NomFichier;
};

struct TCourrielLu {
  std::string Type;
  std::vector<std::pair<std::string, std::string>> Entetes;
  // Stays empty when the script writes no DATE line, which keeps a missing date distinct from
  // second 0.
  std::optional<int64_t> DateUnix;
  std::vector<TPartieCourrielLue> Parties;
  std::vector<std::string> Defauts;
  std::string Arbre;                    // multipart/mixed(text/html,image/png)
  std::vector<std::string> NomsEntetes;  // of every part
  // The top headers as RFC 2047 decodes them, addresses not read.
  std::vector<std::pair<std::string, std::string>> EntetesDecodes;

  // The values of the headers of that name (case ignored), in order.
  std::vector<std::string> Valeurs(const std::string& ANom) const { return ValeursDe(Entetes, ANom); }
  // Same search in the decoded headers, for tests on the text of an address header rather than on
  // its parsed addresses.
  std::vector<std::string> ValeursDecodees(const std::string& ANom) const { return ValeursDe(EntetesDecodes, ANom); }

  // A header present several times gives several values, and a missing one an empty vector. The
  // sizes are compared first because std::equal reads as many characters from ANom as nom has, and
  // would run past the end of a shorter one.
  static std::vector<std::string> ValeursDe(const std::vector<std::pair<std::string, std::string>>& AEntetes,
                                            const std::string& ANom) {
    std::vector<std::string> valeurs;
    for (const auto& [nom, valeur] : AEntetes)
      if (nom.size() == ANom.size() &&
          std::equal(nom.begin(), nom.end(), ANom.begin(), [](char a, char b) { return tolower(a) == tolower(b); }))
        valeurs.push_back(valeur);
    return valeurs;
  }
};

namespace detail_LectureCourriel {
// Cuts a line at its tabs and keeps empty fields: "PARTIE", tab, tab, "x" gives three fields, the
// second empty. An empty line still gives one empty field, so the caller can read champs[0]
// without a check.
inline std::vector<std::string> Champs(const std::string& ALigne) {
  std::vector<std::string> champs;
  size_t debut = 0;
  for (;;) {
    const size_t tab = ALigne.find('\t', debut);
    champs.push_back(ALigne.substr(debut, tab == std::string::npos ? std::string::npos : tab - debut));
    if (tab == std::string::npos) return champs;
    debut = tab + 1;
  }
}

// Two digits make one byte: "0D0A" gives 13 and 10, and an empty text no byte. std::stoi throws on
// a pair that starts with no hexadecimal digit.
inline std::vector<uint8_t> DepuisHexa(const std::string& AHexa) {
  std::vector<uint8_t> octets;
  for (size_t i = 0; i + 1 < AHexa.size(); i += 2)
    octets.push_back(static_cast<uint8_t>(std::stoi(AHexa.substr(i, 2), nullptr, 16)));
  return octets;
}
}  // namespace detail_LectureCourriel

// The message of a mail as the sending path writes it, from a sender.
inline std::string MessageCourriel(const TCourrierHtml& ACourrier,
                                   const TypeNomEtAdresseEMail& AExpediteur = {u"Castellan", u"castellan@exemple.fr"}) {
  // Only the name and address are set; the other fields of the profile keep their defaults.
  TypeInfoExpediteurSmtp expediteur;
  expediteur.NomEtAdresse = AExpediteur;
  return StringVersUtf8(ACourrier.EntetesEtContenu(expediteur));
}

// Runs the script in a child process, feeds it the message and sorts its output lines by their
// first field. It needs python3 at the path given below and the script in the fixtures folder.
inline TCourrielLu LectureCourriel(const std::string& AMessage) {
  using namespace detail_LectureCourriel;
  const std::string script = (DossierFixtures() / "lecture_courriel.py").string();
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script});
  python.EcrireEntree(AMessage);
  // The input is closed before the first read: a script that reads its input to the end would
  // otherwise keep waiting, and LireLigne with it.
  python.FermerEntree();
  TCourrielLu lu;
  // Each kind of line is accepted only with its exact number of fields. Anything else, such as a
  // tab left inside a value, falls to the last branch and fails the test instead of being dropped.
  while (std::optional<std::string> ligne = python.LireLigne()) {
    const std::vector<std::string> champs = Champs(*ligne);
    if (champs[0] == "TYPE" && champs.size() == 2) {
      lu.Type = champs[1];
    } else if (champs[0] == "ENTETE" && champs.size() == 3) {
      lu.Entetes.emplace_back(champs[1], champs[2]);
    } else if (champs[0] == "DATE" && champs.size() == 2) {
      lu.DateUnix = std::stoll(champs[1]);
    } else if (champs[0] == "PARTIE" && champs.size() == 6) {
      lu.Parties.push_back({champs[1], champs[2], champs[3], DepuisHexa(champs[4]), champs[5]});
    } else if (champs[0] == "DECODE" && champs.size() == 3) {
      lu.EntetesDecodes.emplace_back(champs[1], champs[2]);
    } else if (champs[0] == "ARBRE" && champs.size() == 2) {
      lu.Arbre = champs[1];
    } else if (champs[0] == "NOMS" && champs.size() == 2) {
      // Names are separated by commas. For "From,To" the first comma is at 4, which gives "From"
      // and moves to 5; no comma follows, so the minimum takes the size, 7, which gives "To" and
      // ends the loop at 8.
      for (size_t debut = 0; debut < champs[1].size();) {
        const size_t virgule = std::min(champs[1].find(',', debut), champs[1].size());
        lu.NomsEntetes.push_back(champs[1].substr(debut, virgule - debut));
        debut = virgule + 1;
      }
    } else if (champs[0] == "DEFAUT" && champs.size() == 2) {
      lu.Defauts.push_back(champs[1]);
    } else {
      ADD_FAILURE() << "unexpected line from lecture_courriel.py: " << *ligne;
    }
  }
  // Waits for the child and checks its exit code, so a script that stops halfway is noticed even
  // if the lines read were well formed. It is an EXPECT because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  EXPECT_EQ(python.Attendre(), 0);
  return lu;
}

}  // namespace ql::test
