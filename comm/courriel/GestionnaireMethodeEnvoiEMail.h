// The sending-method manager and the standard collaborators it builds for a
// sender's settings: the converter of composed mails into SMTP records and
// the send protection of the maker's own senders.
//
//   IPtr<TGestionnaireMethodeEnvoiEMail> gestionnaire = Creer<TGestionnaireMethodeEnvoiEMail>(
//       Creer<TInstanciateurConvertisseurStandard>(), Creer<TInstanciateurProtectionEnvoi>());
//   gestionnaire->AjouterConstructeur(Creer<TConstructeurMethodeSmtpSync>());
//   parametresEmail.MethodeEnvoiEMail = gestionnaire->CreerMethodeEnvoi(parametresSmtp);
#pragma once

#include <vector>

#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// The sender's name when a method imposes its own sender: the configured
// name, then the imposed one.
QL_RESOURCESTRING(GestionnaireMethodeEnvoiEMail_RS_NomVia_SS, u"%0:s via %1:s")

// Whether an address belongs to the maker's protected mail domains
// (kDomainesMailProteges, framework/application/liens/LiensProduit.h): one
// of the suffixes appears in it, case counted.
[[nodiscard]] bool EstAdresseDomaineProtege(StringView AAdresse);

// The base of the builders of sending methods.
class TConstructeurMethodeEnvoiEMail : public TImplemente<TObjetInterfacable, IConstructeurMethodeEnvoiEMail> {
  QL_CLASSE(TConstructeurMethodeEnvoiEMail, TObjetInterfacable)

 public:
  TConstructeurMethodeEnvoiEMail() : TImplemente(true) {}
};

// Turns the composed mails of a batch into SMTP records for the settings it
// was made for.
class TConvertisseurEMail : public TImplemente<TObjetInterfacable, IConvertisseurEMail> {
  QL_CLASSE(TConvertisseurEMail, TObjetInterfacable)

 public:
  explicit TConvertisseurEMail(const TypeParametresSmtp& AParametres)
      : TImplemente(true), FParametres(AParametres.Dupliquer()) {}
  // The sender of the account in use, or the imposed one when it has an
  // address (the configured address then answers, as Reply-To, and the name
  // reads "configured via imposed" when both are set). One date for the
  // batch; each mail is finalised, written, then emptied of its parts.
  TypeCourriersSmtp Convertir(TListeCourriersHtml& ACourriers, const TypeNomEtAdresseEMail& AExpediteurImpose,
                              bool AInhiberCopie) override;

 private:
  TypeParametresSmtp FParametres;
};

class TInstanciateurConvertisseurStandard : public TImplemente<TObjetInterfacable, IInstanciateurConvertisseurEMail> {
  QL_CLASSE(TInstanciateurConvertisseurStandard, TObjetInterfacable)

 public:
  TInstanciateurConvertisseurStandard() : TImplemente(true) {}
  IPtr<IConvertisseurEMail> Creer(const TypeParametresSmtp& AParametres) override;
};

// Refuses a batch that writes outside the protected domains: a strict
// protection at the first outside address; otherwise the outside addresses
// go to ConfirmerEnvoi, which a subclass may ask a user about.
class TProtectionEnvoi : public TImplemente<TObjetInterfacable, IProtectionEnvoi> {
  QL_CLASSE(TProtectionEnvoi, TObjetInterfacable)

 public:
  explicit TProtectionEnvoi(bool AStricte) : TImplemente(true), FStricte(AStricte) {}
  bool Verifier() override;
  void SetCourriers(const TListeCourriersHtml* ACourriers) override { FCourriers = ACourriers; }

 protected:
  // The base lets the mails go.
  virtual bool ConfirmerEnvoi(const std::vector<String>& AAdresses);

 private:
  const TListeCourriersHtml* FCourriers = nullptr;
  bool FStricte;
};

// A strict protection for a sender of the protected domains, none for any
// other.
class TInstanciateurProtectionEnvoi : public TImplemente<TObjetInterfacable, IInstanciateurProtectionEnvoi> {
  QL_CLASSE(TInstanciateurProtectionEnvoi, TObjetInterfacable)

 public:
  TInstanciateurProtectionEnvoi() : TImplemente(true) {}
  IPtr<IProtectionEnvoi> Creer(const TypeParametresSmtp& AParametres) override;

 protected:
  virtual IPtr<IProtectionEnvoi> CreerProtection();
};

class TGestionnaireMethodeEnvoiEMail : public TImplemente<TObjetInterfacable, IGestionnaireMethodeEnvoiEMail> {
  QL_CLASSE(TGestionnaireMethodeEnvoiEMail, TObjetInterfacable)

 public:
  // AProtection may be nil: no batch is then protected.
  TGestionnaireMethodeEnvoiEMail(IPtr<IInstanciateurConvertisseurEMail> AConvertisseur,
                                 IPtr<IInstanciateurProtectionEnvoi> AProtection)
      : TImplemente(true), FConvertisseur(std::move(AConvertisseur)), FProtection(std::move(AProtection)) {}

  IPtr<IMethodeEnvoiEMail> CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) override;
  IPtr<IConvertisseurEMail> CreerConvertisseur(const TypeParametresSmtp& AParametres) override;
  IPtr<IProtectionEnvoi> CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) override;
  void AjouterConstructeur(const IPtr<IConstructeurMethodeEnvoiEMail>& AConstructeur) override;

 private:
  std::vector<IPtr<IConstructeurMethodeEnvoiEMail>> FConstructeurs;
  IPtr<IInstanciateurConvertisseurEMail> FConvertisseur;
  IPtr<IInstanciateurProtectionEnvoi> FProtection;
};

}  // namespace ql
