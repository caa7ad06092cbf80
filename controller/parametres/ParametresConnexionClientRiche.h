// The heavy clients' external connection, kept in the settings node
// "PARAMETRESCONNEXIONCLIENTRICHE" ("DESIGNATION", "ADRESSEEXTERNE",
// "PORTEXTERNE"), read once under the settings file's root (never from a
// configuration model). Main thread only.
#pragma once

#include "controller/parametres/I_ParametresConnexionClientRiche.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TParametresConnexionClientRiche : public TImplemente<TObjetInterfacable, IParametresConnexionClientRiche> {
  QL_CLASSE(TParametresConnexionClientRiche, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeud[] = u"PARAMETRESCONNEXIONCLIENTRICHE";
  static constexpr char16_t kElementDesignation[] = u"DESIGNATION";
  static constexpr char16_t kElementAdresseExterne[] = u"ADRESSEEXTERNE";
  static constexpr char16_t kElementPortExterne[] = u"PORTEXTERNE";

  explicit TParametresConnexionClientRiche(IPtr<IPersistanceParametresApplicatif> APersistance);

  String GetDesignation() override;
  void SetDesignation(const String& ADesignation) override;
  String GetAdresseExterne() override;
  void SetAdresseExterne(const String& AAdresseExterne) override;
  uint16_t GetPortExterne() override;
  void SetPortExterne(uint16_t APortExterne) override;

 private:
  void Ecrire();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  String FDesignation;
  String FAdresseExterne;
  uint16_t FPortExterne = 0;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
