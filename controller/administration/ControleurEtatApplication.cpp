/*
 * Keeps messages for recipients who fetch them later. A message comes in through AjouterMessage,
 * is filed in FListe under its recipient's text key and is handed over by RecupererMessages; both
 * go through Sauvegarder to reach the settings file, when there is one. A notice to the super
 * administrators becomes one stored message for each identifier their lister returns.
 */
#include "controller/administration/ControleurEtatApplication.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "framework/base/Exception.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"

namespace ql {

// Kind 1 and identifier 255 give "01_000000ff". The fixed widths make each key 11 characters long,
// so two different recipients cannot share one.
String CleDestinataire(uint8_t AGenre, uint32_t AIdentifiant) {
  // Format writes hexadecimal digits in capitals; the key has them small.
  return EnMinuscules(Format(u"%.2x_%.8x", static_cast<uint32_t>(AGenre), AIdentifiant));
}

std::vector<uint32_t> ListerSuperAdministrateursBaseUtilisateurs() {
  IPtr<IGestionBaseUtilisateurs> gestion;
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryGet(gestion)) return {};
  TBaseXiUTI* base = gestion->GetBase();
  const TXiUtilisateur* utilisateurs = base != nullptr ? base->GetTable<TXiUtilisateur>() : nullptr;
  if (utilisateurs == nullptr) return {};
  std::vector<uint32_t> idents;
  TypeUtilisateur utilisateur;
  // The table lists record numbers, not identifiers, so each record is read for its Ident; one
  // that cannot be read is left out.
  for (const uint32_t numero : utilisateurs->ListerSuperAdministrateursActifs())
    if (utilisateurs->LireArticle(numero, utilisateur)) idents.push_back(utilisateur.Ident);
  return idents;
}

TControleurEtatApplication::TControleurEtatApplication(IPtr<IPersistanceParametresApplicatif> APersistance,
                                                       TListeurSuperAdministrateurs ASuperAdministrateurs)
    : TImplemente(true), FPersistance(std::move(APersistance)), FSuperAdministrateurs(std::move(ASuperAdministrateurs)) {
  try {
    if (FPersistance) FListe.InitialiserPersistance(FPersistance->GetNodeRoot());
  } catch (const std::exception&) {
    // Unreadable settings: the messages live in memory only.
    FPersistance = nullptr;
    // Loading may have stopped midway, so the list is replaced by a new one that is not tied to
    // the settings.
    FListe = TListeMessagesAEnvoyer();
  }
}

void TControleurEtatApplication::Sauvegarder() {
  // A refused write is told to the change handler.
  if (FPersistance) static_cast<void>(FPersistance->EcrireFichier());
}

TObjetPossede<TListeMessagesParDestinataire> TControleurEtatApplication::RecupererMessages(
    const std::vector<String>& AContextes, uint8_t AGenre, uint32_t AIdentifiant) {
  TObjetPossede<TListeMessagesParDestinataire> messages =
      FListe.GetMessages(AContextes, CleDestinataire(AGenre, AIdentifiant));
  // Saved whatever was found: unlike AjouterMessage, GetMessages is not asked here whether the
  // list changed.
  Sauvegarder();
  return messages;
}

void TControleurEtatApplication::EnvoyerMessageAuxSuperAdministrateurs(StringView AContexte,
                                                                      const IPtr<IResultat>& AMessage) {
  if (!FSuperAdministrateurs) return;
  // The recipients share one message object. AjouterMessage catches storing errors itself, so a
  // failure for one recipient does not deprive the next ones.
  for (const uint32_t ident : FSuperAdministrateurs()) {
    AjouterMessage(AContexte, kGenreDestinataireUtilisateur, ident, AMessage);
  }
}

void TControleurEtatApplication::AjouterMessage(StringView AContexte, uint8_t AGenre, uint32_t AIdentifiant,
                                                const IPtr<IResultat>& AMessage) {
  try {
    if (FListe.AjouterMessage(AContexte, CleDestinataire(AGenre, AIdentifiant), AMessage)) Sauvegarder();
  } catch (const Exception&) {
    // Storing never fails the caller: the message is best effort.
  }
}

}  // namespace ql
