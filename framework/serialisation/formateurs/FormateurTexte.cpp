/*
 * Writes each token as an indented line, with FIndentation as the only state, lengthened when a
 * section opens and shortened when it closes.
 */
#include "framework/serialisation/formateurs/FormateurTexte.h"

#include <algorithm>

namespace ql {

TFormateurTexte::TFormateurTexte(const TEncoding* AEncodage, TStream* AFlux, bool ALibererFlux, StringView AEntete,
                                 StringView AUniteIndentation)
    : TCustomFormateurTexte(AEncodage, AFlux, ALibererFlux, AEntete), FUniteIndentation(AUniteIndentation) {}

void TFormateurTexte::EcrireTexte(StringView AJeton) {
  TCustomFormateurTexte::EcrireTexte(FIndentation + String(AJeton) + u"\r\n");
}

void TFormateurTexte::EcrireDebutSection(StringView ANom) {
  // Written before the indentation grows, so the name stays at the parent's depth.
  EcrireTexte(ANom);
  FIndentation += FUniteIndentation;
}

void TFormateurTexte::LireDebutSection(StringView) { FIndentation += FUniteIndentation; }

void TFormateurTexte::EcrireFinSection() { Desindenter(); }

void TFormateurTexte::LireFinSection() { Desindenter(); }

void TFormateurTexte::Desindenter() {
  // The minimum keeps the unsigned subtraction from wrapping: closing a section when none is open
  // leaves the indentation empty.
  FIndentation.resize(FIndentation.size() - std::min(FIndentation.size(), FUniteIndentation.size()));
}

}  // namespace ql
