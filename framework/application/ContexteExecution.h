// The execution context: from a command-line switch, or derived from the
// executable's path.
#pragma once

#include <cstdint>

#include "framework/application/I_ContexteExecution.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(ContexteExecution_RS_SansParametres,
                  u"ATTENTION !!! L'application a été lancée sans les paramètres d'éxécution !")

// Freed at its last reference. Only the label changes after creation.
class TContexteExecution : public TImplemente<TObjetInterfacable, IContexteExecution> {
  QL_CLASSE(TContexteExecution, TObjetInterfacable)

 public:
  TContexteExecution(uint8_t AGenre, String AIdentifiant)
      : TImplemente(true), FGenre(AGenre), FIdentifiant(std::move(AIdentifiant)) {}

  String GetIdentifiant() override { return FIdentifiant; }
  String GetLibelle() override { return FLibelle; }
  void SetLibelle(StringView ALibelle) override { FLibelle = String(ALibelle); }
  uint8_t GetGenre() override { return FGenre; }

 private:
  uint8_t FGenre;
  String FIdentifiant;
  String FLibelle;
};

// The executable's full path (first command-line parameter) in upper case,
// its UTF-8 bytes digested with MD5, the 16 bytes read as a GUID in memory
// order, as GUID text with braces.
String IdentifiantContexteParDefaut();

// The identifier: AIdentifiant when not empty; else the value of the
// command-line switch ANomParametre; else, with ADefautSiAbsent,
// IdentifiantContexteParDefaut. Without any: nil when AOptionnel, else
// raises Exception "ATTENTION !!! L'application a été lancée sans les
// paramètres d'éxécution !".
IPtr<IContexteExecution> CreerContexteExecution(StringView ANomParametre, uint8_t AGenre, StringView AIdentifiant,
                                                bool ADefautSiAbsent, bool AOptionnel);

}  // namespace ql
