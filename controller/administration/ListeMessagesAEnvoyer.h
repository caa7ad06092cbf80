// Messages (results) waiting for a recipient, kept per context and recipient
// key in a settings node "MESSAGES", one "MESSAGE" element each, rewritten
// after every change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(ListeMessagesAEnvoyer_RS_MessageIllisible, u"Message à envoyer illisible")

inline constexpr char kNoeudMessagesAEnvoyer[] = "MESSAGES";
inline constexpr char kElementMessageAEnvoyer[] = "MESSAGE";
inline constexpr char kAttributContexteMessage[] = "CONTEXTE";
inline constexpr char kAttributDestinataireMessage[] = "DESTINATAIRE";
// More saved messages than this are not read back.
inline constexpr size_t kNombreMaxMessagesAEnvoyer = 10000;

// The messages handed over to one recipient.
struct TListeMessagesParDestinataire {
  String Destinataire;
  std::vector<IPtr<IResultat>> Messages;
};

class TListeMessagesAEnvoyer {
 public:
  TListeMessagesAEnvoyer() = default;

  // Reads the messages saved under ANoeud's "MESSAGES" child and writes
  // there from now on (the child is made when missing). Raises when a saved
  // message cannot be read.
  void Charger(TNoeudDOM ANoeud);
  // Stores AMessage unless a message of the same text is stored for that
  // context and recipient; true when stored.
  bool AjouterMessage(StringView AContexte, StringView ADestinataire, const IPtr<IResultat>& AMessage);
  // Removes the recipient's messages of those contexts and returns them,
  // in storing order; nil when there are none.
  std::unique_ptr<TListeMessagesParDestinataire> GetMessages(const std::vector<String>& AContextes,
                                                             StringView ADestinataire);
  size_t Nombre() const { return FMessages.size(); }

 private:
  struct TMessageAEnvoyer {
    String Contexte;
    String Destinataire;
    IPtr<IResultat> Message;
  };

  void Ecrire();

  std::vector<TMessageAEnvoyer> FMessages;
  TNoeudDOM FNoeud;  // "MESSAGES"; null while not loaded
};

}  // namespace ql
