// The SMTP server settings and the sender kept in the settings file shared by
// the product's programs on the machine: "Config.xcfg" in the folder "Commun"
// of the product's machine data ("ConfigSMTP" and "InfoExpediteur", each with
// VERSION 1; "ParametresSMTP", the one section of earlier versions, is read
// for both when the current one is absent). Each call opens the file anew.
// Writing replaces the file whole (temporary file, flush, rename): a failed
// save leaves the earlier file as it was. The file holds obfuscated secrets
// (password, client secret, tokens), so it is created 0600 and its folder
// 0700, the service user's own.
#pragma once

#include "controller/messagerie/I_StrategiesParametresSmtp.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

QL_RESOURCESTRING(StrategiesSmtpXCFG_RS_ErreurEcriture_S,
                  u"Erreur lors de l'écriture du fichier stockant les paramètres SMTP.\r\n\r\nVeuillez vérifier que "
                  u"vous avez les droits nécessaires sur le répertoire :\r\n%s")

// A save of the SMTP settings or of the sender that failed; the message
// names the folder.
QL_DECLARER_EXCEPTION(EEcritureParametresSmtp, Exception)

inline constexpr char16_t kNomDossierCommunSmtp[] = u"Commun";
inline constexpr char16_t kNomFichierConfigSmtp[] = u"Config.xcfg";
inline constexpr char16_t kSectionConfigSmtp[] = u"ConfigSMTP";
inline constexpr char16_t kSectionInfoExpediteur[] = u"InfoExpediteur";
inline constexpr char16_t kSectionAncienneParametresSmtp[] = u"ParametresSMTP";
inline constexpr int32_t kVersionSectionsSmtp = 1;

// What both strategies share: where the document comes from.
class TAccesFichierConfigSmtp {
 public:
  TAccesFichierConfigSmtp(IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                          IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                          IPtr<IListePersistanceParametresApplicatif> AAlternatif);

  // The folder "Commun" (with its final separator).
  String Dossier() const;
  // The document: the alternative provider's when the scope says so (and
  // it has one), else the common settings file, read now.
  IPtr<IPersistanceParametresApplicatif> Ouvrir() const;
  // The section ANom made afresh (VERSION 1), filled by ARemplir, then the
  // file saved; raises EEcritureParametresSmtp when it cannot be.
  template <class TRemplir>
  void EcrireSection(StringView ANom, TRemplir&& ARemplir) const {
    IPtr<IPersistanceParametresApplicatif> persistance;
    try {
      persistance = Ouvrir();
    } catch (const Exception&) {
      LeverEchecEcriture();
    } catch (const platform::ErreurPlateforme&) {
      LeverEchecEcriture();
    }
    ARemplir(persistance->AjouterNoeud(ANom, kVersionSectionsSmtp, true));
    Sauver(*persistance);
  }

 private:
  [[noreturn]] void LeverEchecEcriture() const;
  void Sauver(IPersistanceParametresApplicatif& APersistance) const;

  IPtr<IInfosPorteeStockageParametresMessagerie> FPortee;
  IPtr<IInformationApplication> FInformation;
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<IListePersistanceParametresApplicatif> FAlternatif;
};

class TStrategieConfigSMTPXCFG : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
  QL_CLASSE(TStrategieConfigSMTPXCFG, TObjetInterfacable)

 public:
  TStrategieConfigSMTPXCFG(IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                           IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                           IPtr<IListePersistanceParametresApplicatif> AAlternatif);

  // "ConfigSMTP", else "ParametresSMTP": Confirmes true when found and read;
  // otherwise the defaults with an empty login and password.
  TypeConfigSmtp Lire() override;
  void Ecrire(const TypeConfigSmtp& AConfig) override;

 private:
  TAccesFichierConfigSmtp FAcces;
};

class TStrategieComptesExpediteurXCFG : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
  QL_CLASSE(TStrategieComptesExpediteurXCFG, TObjetInterfacable)

 public:
  TStrategieComptesExpediteurXCFG(IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                                  IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                                  IPtr<IListePersistanceParametresApplicatif> AAlternatif);

  // One sender ("InfoExpediteur", else "ParametresSMTP"), the one in use.
  TypeComptesExpediteur Lire() override;
  // The first sender (the default one when there is none), with the
  // accounts' EnvoyerSurLeServeur.
  void Ecrire(const TypeComptesExpediteur& AComptes) override;

 private:
  TAccesFichierConfigSmtp FAcces;
};

}  // namespace ql
