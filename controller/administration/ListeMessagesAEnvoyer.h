// The messages (results) that wait to be fetched by the product's
// applications, grouped under a key made of a context, "|" and a
// recipient, and saved in a settings node so that they survive a restart:
//
//   <MESSAGES>
//     <MESSAGE><CLE>sauvegardes|00_000000ff</CLE><LISTE>1|TMessageEchecSauvegarde|0|base|</LISTE></MESSAGE>
//   </MESSAGES>
//
// "MESSAGES" is absent while there is no group; it is rewritten after each
// change, and the caller saves the settings file. A group's text ("LISTE")
// is its list written by TFormateurTexteMessages: each value as text ended
// by "|". A saved list is hostile: its counts are checked before anything
// is allocated, only result classes are read, a value after the list is an
// error, and the messages kept per key and in all are bounded.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/formateurs/CustomFormateurTexte.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(ListeMessagesAEnvoyer_RS_CleNonRenseignee, u"Clé non renseignée")
QL_RESOURCESTRING(ListeMessagesAEnvoyer_RS_NoeudManquant_S, u"Noeud manquant :%s")
QL_RESOURCESTRING(ListeMessagesAEnvoyer_RS_DoubleDeserialisation,
                  u"Double désérialisation des messages d'une même clé")

inline constexpr char kNoeudMessagesAEnvoyer[] = "MESSAGES";
inline constexpr char kElementMessageAEnvoyer[] = "MESSAGE";
inline constexpr char kElementCleMessages[] = "CLE";
inline constexpr char kElementListeMessages[] = "LISTE";
// What separates the context from the recipient in a key.
inline constexpr char16_t kSeparateurCleMessages[] = u"|";
// Messages kept for one key, and in all: beyond, a new message is dropped
// and a saved list holding more is refused (in all: the groups after the
// limit are not read back).
inline constexpr size_t kNombreMaxMessagesParCle = 1000;
inline constexpr size_t kNombreMaxMessagesAEnvoyer = 10000;

// Errors of reading the saved lists.
QL_DECLARER_EXCEPTION(ExceptionListeMessagesAEnvoyer, Exception)

// The text formatter of the saved lists: every value is its text followed by
// "|", without any mark for objects and sections. In a value, "\" escapes
// "|" ("\|"), itself ("\\") and the control characters ("\u000D"), so that
// every value reads back as written. The stream is UTF-8 behind a byte-order
// mark. Reading takes the whole stream as text at the first value; a value
// with no "|" after it raises EReadError "Erreur de lecture du flux".
class TFormateurTexteMessages : public TCustomFormateurTexte {
  QL_CLASSE(TFormateurTexteMessages, TCustomFormateurTexte)

 public:
  // AFlux is not owned and outlives the formatter.
  explicit TFormateurTexteMessages(TStream& AFlux);

  void EcrireTexte(StringView AJeton) override;
  void LireTexte(String& AJeton) override;
  void EcrireDebutSection(StringView) override {}
  void LireDebutSection(StringView) override {}
  void EcrireFinSection() override {}
  void LireFinSection() override {}

  // True once every value of the stream has been read.
  bool ToutLu();

 protected:
  // Each element takes at least one value, so one "|".
  void VerifierNombreLisible(int64_t ANombre, int64_t ATailleMinElement) override;

 private:
  void ChargerTexte();

  bool FTexteCharge = false;
  String FTexte;
  size_t FCurseur = 0;
  // The "|" of the text, and those before the cursor (escaped ones too):
  // a bound of the values left, known without a walk.
  int64_t FSeparateurs = 0;
  int64_t FSeparateursLus = 0;
};

// The messages of one key, in insertion order.
class TListeMessagesParDestinataire : public TObjetSerialisable {
  QL_CLASSE(TListeMessagesParDestinataire, TObjetSerialisable)

 public:
  // By default owned by its holder (CreerPossede).
  explicit TListeMessagesParDestinataire(bool ALibererALaDerniereReference = false);

  // Appends AMessage and answers its position.
  int32_t Ajouter(const IPtr<IResultat>& AMessage);
  void AffecterMessages(const TableauResultats& AMessages) { FMessages = AMessages; }
  const TableauResultats& GetMessages() const { return FMessages; }
  void AjouterMessagesDe(const TListeMessagesParDestinataire& AAutre);
  static TObjetPossede<TListeMessagesParDestinataire> Copier(const TListeMessagesParDestinataire& AListe);

  // The list's text, and back: DepuisChaine replaces the content by the list
  // read from ATexte, or raises and changes nothing.
  String EnChaine();
  void DepuisChaine(StringView ATexte);

  // The count, then each message as an object. Reading refuses a count above
  // kNombreMaxMessagesParCle or beyond the data left, and any object of a
  // class that is not a result.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TableauResultats FMessages;
};

class TListeMessagesAEnvoyer {
 public:
  TListeMessagesAEnvoyer() = default;
  TListeMessagesAEnvoyer(TListeMessagesAEnvoyer&&) = default;
  TListeMessagesAEnvoyer& operator=(TListeMessagesAEnvoyer&&) = default;

  // Keeps ARacinePersistance and loads the groups saved under it. Raises
  // ExceptionListeMessagesAEnvoyer (or the formatter's EReadError) at the
  // first group that cannot be read; the groups read before it stay.
  void InitialiserPersistance(TNoeudDOM ARacinePersistance);
  // Appends AMessage to the group of AContexte and ADestinataire, unless the
  // group holds a message of the same result text or is full, or the list
  // holds kNombreMaxMessagesAEnvoyer messages; true when appended (the node
  // is then rewritten).
  bool AjouterMessage(StringView AContexte, StringView ADestinataire, const IPtr<IResultat>& AMessage);
  // The messages of ADestinataire under each context, the contexts in the
  // order given, their groups removed; nil when there are none. The node is
  // rewritten in either case.
  TObjetPossede<TListeMessagesParDestinataire> GetMessages(const std::vector<String>& AContextes,
                                                           StringView ADestinataire);

  size_t NombreGroupes() const { return FListeMessages.size(); }
  size_t NombreMessages() const { return FNombreMessages; }

 private:
  void EnregistrerPersistance();

  // By key: the node is rewritten in key order.
  std::map<String, TObjetPossede<TListeMessagesParDestinataire>> FListeMessages;
  size_t FNombreMessages = 0;
  TNoeudDOM FRacinePersistance;  // null: not saved
};

}  // namespace ql
