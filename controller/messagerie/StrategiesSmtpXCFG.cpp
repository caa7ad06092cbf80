/*
 * Reads and writes the SMTP server settings and the sender, each as a section of one XML settings
 * document. Both strategies go through their own TAccesFichierConfigSmtp, which opens the document
 * anew on each call, so nothing read is kept from one call to the next. Reading answers default
 * values when opening or parsing fails; writing turns a failure to open or to save into
 * EEcritureParametresSmtp.
 */
#include "controller/messagerie/StrategiesSmtpXCFG.h"

#include "controller/messagerie/ConfigSmtpXml.h"
#include "framework/base/Format.h"
#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"

namespace ql {

namespace {

// The level the alternative provider is asked for.
constexpr TypeNiveauDossierSpecial kNiveauDocumentAlternatifSmtp = NDS_Application;

// The first of the two sections found in the document.
TNoeudDOM SectionSmtpXCFG(IPersistanceParametresApplicatif& APersistance, StringView ANom) {
  // The order matters: the current section wins over the older one. For the sender,
  // "InfoExpediteur" is tried first and "ParametresSMTP" only if it gives no node. The version
  // reported is not looked at here.
  for (const StringView nom : {ANom, StringView(kSectionAncienneParametresSmtp)}) {
    TNoeudDOM noeud;
    bool modele = false;
    int32_t version = 0;
    if (APersistance.AtteindreNoeud(nom, noeud, modele, version) && noeud) return noeud;
  }
  // An empty node is the "not found" answer: the callers test it in their if and keep their
  // defaults.
  return {};
}

}  // namespace

TAccesFichierConfigSmtp::TAccesFichierConfigSmtp(IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                                                 IPtr<IInformationApplication> AInformation,
                                                 IPtr<IDossierSpecial> ADossierSpecial,
                                                 IPtr<IListePersistanceParametresApplicatif> AAlternatif)
    : FPortee(std::move(APortee)),
      FInformation(std::move(AInformation)),
      FDossierSpecial(std::move(ADossierSpecial)),
      FAlternatif(std::move(AAlternatif)) {}

// FDossierSpecial is used untested, so a strategy must be built with one; only the scope and the
// alternative provider may be null.
String TAccesFichierConfigSmtp::Dossier() const {
  return FDossierSpecial->GetDossier(kBaseDonneesMachine, NDS_Produit, 0, kNomDossierCommunSmtp);
}

IPtr<IPersistanceParametresApplicatif> TAccesFichierConfigSmtp::Ouvrir() const {
  // Three conditions lead to the alternative document, and a provider that answers null still
  // falls through to the common file below.
  if (FPortee && FAlternatif && FPortee->UtiliserDocumentAlternatif()) {
    if (IPtr<IPersistanceParametresApplicatif> alternatif = FAlternatif->GetPersistance(kNiveauDocumentAlternatifSmtp))
      return alternatif;
  }
  return TPersistanceParametresApplicatif::CreateFichier(FInformation, TPath::Make(Dossier(), kNomFichierConfigSmtp),
                                                        nullptr);
}

void TAccesFichierConfigSmtp::LeverEchecEcriture() const {
  throw EEcritureParametresSmtp(Format(StrategiesSmtpXCFG_RS_ErreurEcriture_S, Dossier()));
}

void TAccesFichierConfigSmtp::Sauver(IPersistanceParametresApplicatif& APersistance) const {
  // A save can fail by answering false or by raising either of two exception types; all end in one
  // result. The final throw stays outside the try block, where the handler for Exception, the base
  // of EEcritureParametresSmtp, would swallow it.
  bool ecrit = false;
  try {
    ecrit = APersistance.EcrireFichier();
  } catch (const Exception&) {
    ecrit = false;
  } catch (const platform::ErreurPlateforme&) {
    ecrit = false;
  }
  if (!ecrit) LeverEchecEcriture();
}

TStrategieConfigSMTPXCFG::TStrategieConfigSMTPXCFG(IPtr<IInfosPorteeStockageParametresMessagerie> APortee,
                                                   IPtr<IInformationApplication> AInformation,
                                                   IPtr<IDossierSpecial> ADossierSpecial,
                                                   IPtr<IListePersistanceParametresApplicatif> AAlternatif)
    : TImplemente(true),
      FAcces(std::move(APortee), std::move(AInformation), std::move(ADossierSpecial), std::move(AAlternatif)) {}

TypeConfigSmtp TStrategieConfigSMTPXCFG::Lire() {
  TypeConfigSmtp config;
  try {
    const IPtr<IPersistanceParametresApplicatif> persistance = FAcces.Ouvrir();
    if (const TNoeudDOM section = SectionSmtpXCFG(*persistance, kSectionConfigSmtp)) {
      config = LireConfigSmtpXml(section);
      config.CompleterValeursParDefaut();
      config.Confirmes = true;
    }
  } catch (const Exception&) {
    // The whole value is replaced, so nothing read before the failure is mixed with the defaults.
    config = TypeConfigSmtp();
  } catch (const platform::ErreurPlateforme&) {
    config = TypeConfigSmtp();
  }
  // An absent section and a failed read meet here; Confirmes is what lets the caller tell these
  // defaults from stored settings.
  if (!config.Confirmes) {
    config.Identifiant.SetValeur(u"");
    config.MotDePasse.SetValeur(u"");
  }
  config.CompleterValeursParDefaut();
  return config;
}

// Writes under the current name even when Lire had fallen back on the older section; from then on
// the new one is found first. An exception raised while the section is being filled passes through
// unchanged, and the file is not saved.
void TStrategieConfigSMTPXCFG::Ecrire(const TypeConfigSmtp& AConfig) {
  FAcces.EcrireSection(kSectionConfigSmtp, [&](const TNoeudDOM& ASection) { EcrireConfigSmtpXml(ASection, AConfig); });
}

TStrategieComptesExpediteurXCFG::TStrategieComptesExpediteurXCFG(
    IPtr<IInfosPorteeStockageParametresMessagerie> APortee, IPtr<IInformationApplication> AInformation,
    IPtr<IDossierSpecial> ADossierSpecial, IPtr<IListePersistanceParametresApplicatif> AAlternatif)
    : TImplemente(true),
      FAcces(std::move(APortee), std::move(AInformation), std::move(ADossierSpecial), std::move(AAlternatif)) {}

TypeComptesExpediteur TStrategieComptesExpediteurXCFG::Lire() {
  TypeInfoExpediteurSmtp info;
  try {
    const IPtr<IPersistanceParametresApplicatif> persistance = FAcces.Ouvrir();
    if (const TNoeudDOM section = SectionSmtpXCFG(*persistance, kSectionInfoExpediteur)) {
      info = LireInfoExpediteurXml(section);
      info.Confirmes = true;
    }
  } catch (const Exception&) {
    info = TypeInfoExpediteurSmtp();
  } catch (const platform::ErreurPlateforme&) {
    info = TypeInfoExpediteurSmtp();
  }
  // Reached after a failure too: the caller then gets accounts built from a default sender, with
  // no exception from the document.
  return ComptesDUnExpediteurSmtp(info);
}

void TStrategieComptesExpediteurXCFG::Ecrire(const TypeComptesExpediteur& AComptes) {
  // The accounts are reduced to one sender before the document is opened, so a failure here leaves
  // it untouched.
  const TypeInfoExpediteurSmtp info = ExpediteurAStockerSmtp(AComptes);
  FAcces.EcrireSection(kSectionInfoExpediteur,
                       [&](const TNoeudDOM& ASection) { EcrireInfoExpediteurXml(ASection, info); });
}

}  // namespace ql
