// The elements and texts python's html.parser finds in an HTML text, one a
// line ("ELEMENT<tab>name", "TEXTE<tab>text"), from
// tests/fixtures/elements_html.py: the check that outside text reaches HTML
// output as text only.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"

namespace ql::test {

inline std::vector<std::string> LectureHtml(const std::string& AHtmlUtf8) {
  const std::string script = (DossierFixtures() / "elements_html.py").string();
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script});
  python.EcrireEntree(AHtmlUtf8);
  python.FermerEntree();
  std::vector<std::string> lignes;
  while (std::optional<std::string> ligne = python.LireLigne()) lignes.push_back(*ligne);
  EXPECT_EQ(python.Attendre(), 0);
  return lignes;
}

}  // namespace ql::test
