// The reading of a port from a settings file: a value out of its range is
// refused, never cut to its low bits, so that a typo never makes a server
// listen somewhere else than its administrator wrote.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

QL_RESOURCESTRING(LecturePortParametre_RS_PortIncorrect_SSDS,
                  u"<%s> de <%s>, ligne %d : « %s » n'est pas un port (un nombre de 0 à 65535)")

// A value of a settings file that the program refuses to run with. Its
// message names the element, its node and its line; the program adds the
// file's name.
QL_DECLARER_EXCEPTION(EValeurParametreIncorrecte, EConvertError)

// The port in the element AElement, child of ANoeud: ADefaut when ANoeud or
// the element is absent or the element holds no text; raises
// EValeurParametreIncorrecte when the text is not a decimal number from 0 to
// 65535.
uint16_t LirePortParametre(const TNoeudDOM& ANoeud, StringView AElement, uint16_t ADefaut);

}  // namespace ql
