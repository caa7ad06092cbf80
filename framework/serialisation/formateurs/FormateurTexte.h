// The text formatter of traces and readable dumps: each token on its own
// line, indented by the depth of the open sections, ended by CR LF. A
// section's name is a line at its parent's depth.
//
//   Objet
//     NomMetaInfo
//       TPARAMETRESTRING
//     Nom
//       X
//
// It only writes: nothing it writes is meant to be read back (every token
// reads as empty).
#pragma once

#include "framework/serialisation/formateurs/CustomFormateurTexte.h"

namespace ql {

class TFormateurTexte : public TCustomFormateurTexte {
  QL_CLASSE(TFormateurTexte, TCustomFormateurTexte)

 public:
  // AUniteIndentation: what each open section adds in front of the lines
  // ("  " in every use).
  TFormateurTexte(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux, StringView AEntete,
                  StringView AUniteIndentation);

  // The indentation, the token and CR LF: an empty token still makes a line.
  void EcrireTexte(StringView AJeton) override;

  void EcrireDebutSection(StringView ANom) override;
  // Reading reads nothing; the indentation follows the sections all the same.
  void LireDebutSection(StringView ANom) override;
  void EcrireFinSection() override;
  void LireFinSection() override;

  const String& Indentation() const { return FIndentation; }

 private:
  void Desindenter();

  String FUniteIndentation;
  String FIndentation;
};

}  // namespace ql
