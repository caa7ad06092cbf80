#include "controller/administration/ListeMessagesAEnvoyer.h"

#include <algorithm>

#include "framework/base/Base64.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/Serialisation.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

namespace {

std::string MessageEnBase64(const IPtr<IResultat>& AMessage) {
  TBytesStream flux;
  CreerFormateurBinaire(flux, nullptr)->EcrireObjet(AMessage, TFSTout::Classe());
  return StringVersUtf8(TableauOctetsEnBase64(flux.ExtraireBytes()));
}

[[nodiscard]] IPtr<IResultat> MessageDepuisBase64(const std::string& ATexte) {
  TBytesStream flux(Base64EnOctets(Utf8VersString(ATexte)));
  const IPtr<IInterface> objet = CreerFormateurBinaire(flux, nullptr)->LireObjet(TFSTout::Classe());
  IPtr<IResultat> message;
  // Bytes left after the object mean a damaged entry.
  if (!Supports<IResultat>(objet, message) || flux.GetPosition() != flux.GetSize()) {
    throw Exception(ChargerChaineRessource(ListeMessagesAEnvoyer_RS_MessageIllisible));
  }
  return message;
}

}  // namespace

void TListeMessagesAEnvoyer::Charger(TNoeudDOM ANoeud) {
  TNoeudDOM noeud = ANoeud.PremierElement(kNoeudMessagesAEnvoyer);
  if (!noeud) noeud = ANoeud.AjouterEnfant(ANoeud.Document().CreerElement(kNoeudMessagesAEnvoyer));
  std::vector<TMessageAEnvoyer> messages;
  for (const TNoeudDOM& element : noeud.Enfants()) {
    if (element.Type() != platform::TTypeNoeudXml::Element || element.Nom() != kElementMessageAEnvoyer) continue;
    if (messages.size() >= kNombreMaxMessagesAEnvoyer) break;
    messages.push_back({Utf8VersString(element.Attribut(kAttributContexteMessage)),
                        Utf8VersString(element.Attribut(kAttributDestinataireMessage)),
                        MessageDepuisBase64(element.Texte())});
  }
  FMessages = std::move(messages);
  FNoeud = noeud;
}

bool TListeMessagesAEnvoyer::AjouterMessage(StringView AContexte, StringView ADestinataire,
                                            const IPtr<IResultat>& AMessage) {
  const String texte = AMessage->GetTexte();
  for (const TMessageAEnvoyer& message : FMessages) {
    if (message.Contexte == AContexte && message.Destinataire == ADestinataire && message.Message->GetTexte() == texte) {
      return false;
    }
  }
  FMessages.push_back({String(AContexte), String(ADestinataire), AMessage});
  Ecrire();
  return true;
}

std::unique_ptr<TListeMessagesParDestinataire> TListeMessagesAEnvoyer::GetMessages(
    const std::vector<String>& AContextes, StringView ADestinataire) {
  auto liste = std::make_unique<TListeMessagesParDestinataire>();
  liste->Destinataire = String(ADestinataire);
  const auto pris = std::stable_partition(FMessages.begin(), FMessages.end(), [&](const TMessageAEnvoyer& AMessage) {
    return AMessage.Destinataire != ADestinataire ||
           std::find(AContextes.begin(), AContextes.end(), AMessage.Contexte) == AContextes.end();
  });
  for (auto it = pris; it != FMessages.end(); ++it) liste->Messages.push_back(it->Message);
  FMessages.erase(pris, FMessages.end());
  if (liste->Messages.empty()) return nullptr;
  Ecrire();
  return liste;
}

void TListeMessagesAEnvoyer::Ecrire() {
  if (!FNoeud) return;
  while (TNoeudDOM enfant = FNoeud.PremierEnfant()) FNoeud.SupprimerEnfant(enfant);
  for (const TMessageAEnvoyer& message : FMessages) {
    TNoeudDOM element = FNoeud.AjouterEnfant(FNoeud.Document().CreerElement(kElementMessageAEnvoyer));
    element.SetAttribut(kAttributContexteMessage, StringVersUtf8(message.Contexte));
    element.SetAttribut(kAttributDestinataireMessage, StringVersUtf8(message.Destinataire));
    element.SetTexte(MessageEnBase64(message.Message));
  }
}

}  // namespace ql
