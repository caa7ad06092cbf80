/*
 * Keeps pending messages in groups, one per context and recipient, and mirrors them in a node of
 * an XML tree. Adding or taking messages changes the map in memory, then rewrites the whole node
 * from it; loading fills the map from that node. A group is stored as one text, which the list
 * produces by serialising itself through a formatter that ends each value with a bar. The running
 * message count must equal the sum of the group sizes, because the overall limit is tested against
 * it. Persistence has to be initialised before the first change, since without a root nothing is
 * saved.
 */
#include "controller/administration/ListeMessagesAEnvoyer.h"

#include <algorithm>

#include "controller/messagerie/notifications/MessagesAdministrateur.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/Resultat.h"
#include "framework/texte/FluxTexte.h"
#include "framework/traces/TraceSimple.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

namespace {

// Declares the class's meta-information during static initialisation, so no caller has to do it.
struct TInitialisationListeMessagesAEnvoyer {
  TInitialisationListeMessagesAEnvoyer() { QL_DECLARER_META_INFO_CLASSE(TListeMessagesParDestinataire); }
} const InitialisationListeMessagesAEnvoyer;

// Both characters are part of the stored form: changing either would make lists already saved
// unreadable.
constexpr char16_t kFinValeurMessages = u'|';
constexpr char16_t kEchappementMessages = u'\\';

[[noreturn]] void LeverLectureListeMessages() {
  throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

int ChiffreHexadecimalMessages(char16_t C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  return -1;
}

// Storing and fetching both build the key here, and the same string is written to the document; a
// change of layout would leave saved groups unreachable.
String CleMessages(StringView AContexte, StringView ADestinataire) {
  return String(AContexte) + kSeparateurCleMessages + String(ADestinataire);
}

}  // namespace

// ---- TFormateurTexteMessages ----

TFormateurTexteMessages::TFormateurTexteMessages(TStream& AFlux)
    : TCustomFormateurTexte(TEncoding::UTF8(), &AFlux, false, u"") {}

void TFormateurTexteMessages::EcrireTexte(StringView AJeton) {
  String valeur;
  valeur.reserve(AJeton.size() + 1);
  for (const char16_t c : AJeton) {
    if (c == kFinValeurMessages || c == kEchappementMessages) {
      valeur += kEchappementMessages;
      valeur += c;
    } else if (c < 0x20) {
      valeur += Format(u"\\u%.4x", static_cast<int32_t>(c));
    } else {
      valeur += c;
    }
  }
  valeur += kFinValeurMessages;
  TStream* flux = GetFlux();
  // The encoding's preamble goes out only with the first value, at position 0; later values must
  // not repeat it in the middle of the text.
  std::vector<uint8_t> octets = flux->GetPosition() == 0 ? GetEncodage()->GetPreamble() : std::vector<uint8_t>();
  const std::vector<uint8_t> texte = GetEncodage()->GetBytes(valeur);
  octets.insert(octets.end(), texte.begin(), texte.end());
  const auto taille = static_cast<int64_t>(octets.size());
  if (flux->Write(octets.data(), taille) != taille) LeverErreurEcriture();
}

// Reads the whole stream once, at the first read or check; later calls return at once and keep the
// cursor.
void TFormateurTexteMessages::ChargerTexte() {
  if (FTexteCharge) return;
  LireTexteFlux(*GetFlux(), FTexte, TEncoding::UTF8());
  FTexteCharge = true;
  FCurseur = 0;
  // Counts every bar, escaped ones included, so LireTexte has to count the escaped bars it passes
  // as well for the difference to stay meaningful.
  FSeparateurs = static_cast<int64_t>(std::count(FTexte.begin(), FTexte.end(), kFinValeurMessages));
  FSeparateursLus = 0;
}

// Undoes EcrireTexte for one value. Text that ends before the closing bar, an unknown escape or a
// bad hexadecimal digit raises a read error; the cursor moves only once the value is complete.
void TFormateurTexteMessages::LireTexte(String& AJeton) {
  ChargerTexte();
  AJeton.clear();
  size_t i = FCurseur;
  while (true) {
    if (i >= FTexte.size()) LeverLectureListeMessages();
    const char16_t c = FTexte[i];
    if (c == kFinValeurMessages) break;
    if (c != kEchappementMessages) {
      AJeton += c;
      ++i;
      continue;
    }
    if (i + 1 >= FTexte.size()) LeverLectureListeMessages();
    const char16_t suivant = FTexte[i + 1];
    if (suivant == kFinValeurMessages || suivant == kEchappementMessages) {
      if (suivant == kFinValeurMessages) ++FSeparateursLus;
      AJeton += suivant;
      // The sequence takes six characters, the backslash, the u and four digits, and all must be
      // present; four digits cannot exceed FFFF, so the cast below loses nothing.
      i += 2;
    } else if (suivant == u'u' && i + 6 <= FTexte.size()) {
      int code = 0;
      for (size_t k = i + 2; k < i + 6; ++k) {
        const int chiffre = ChiffreHexadecimalMessages(FTexte[k]);
        if (chiffre < 0) LeverLectureListeMessages();
        code = code * 16 + chiffre;
      }
      AJeton += static_cast<char16_t>(code);
      i += 6;
    } else {
      LeverLectureListeMessages();
    }
  }
  // Steps over the closing bar, so that after the last value the cursor equals the text's size,
  // which is what ToutLu tests.
  FCurseur = i + 1;
  ++FSeparateursLus;
}

bool TFormateurTexteMessages::ToutLu() {
  ChargerTexte();
  return FCurseur == FTexte.size();
}

// A value needs at least one bar, so the bars left bound how many elements can follow: with 10
// bars in the text and 4 passed, a count of 7 is refused. Escaped bars make this an upper bound,
// not an exact count.
void TFormateurTexteMessages::VerifierNombreLisible(int64_t ANombre, int64_t /*ATailleMinElement*/) {
  ChargerTexte();
  if (ANombre < 0 || ANombre > FSeparateurs - FSeparateursLus) LeverLectureListeMessages();
}

// ---- TListeMessagesParDestinataire ----

TListeMessagesParDestinataire::TListeMessagesParDestinataire(bool ALibererALaDerniereReference)
    : TObjetSerialisable(ALibererALaDerniereReference) {}

// Applies no limit and looks for no duplicate; TListeMessagesAEnvoyer::AjouterMessage does both
// before calling it.
int32_t TListeMessagesParDestinataire::Ajouter(const IPtr<IResultat>& AMessage) {
  FMessages.push_back(AMessage);
  return static_cast<int32_t>(FMessages.size()) - 1;
}

// Appends in the other list's order and keeps repeated texts; the two lists then share the result
// objects.
void TListeMessagesParDestinataire::AjouterMessagesDe(const TListeMessagesParDestinataire& AAutre) {
  FMessages.insert(FMessages.end(), AAutre.FMessages.begin(), AAutre.FMessages.end());
}

TObjetPossede<TListeMessagesParDestinataire> TListeMessagesParDestinataire::Copier(
    const TListeMessagesParDestinataire& AListe) {
  TObjetPossede<TListeMessagesParDestinataire> copie = CreerPossede<TListeMessagesParDestinataire>();
  copie->AffecterMessages(AListe.FMessages);
  return copie;
}

// Must use the same formatter and format class as DepuisChaine, or the text could not be read
// back.
String TListeMessagesParDestinataire::EnChaine() {
  TBytesStream flux;
  Serialiser(*Creer<TFormateurTexteMessages>(flux), TFSElements::Classe());
  String texte;
  LireTexteFlux(flux, texte, TEncoding::UTF8());
  return texte;
}

void TListeMessagesParDestinataire::DepuisChaine(StringView ATexte) {
  // Puts in front the preamble that EcrireTexte writes at the start of a stream, so that the bytes
  // have the form the formatter itself produces.
  std::vector<uint8_t> octets = TEncoding::UTF8()->GetPreamble();
  const std::vector<uint8_t> texte = TEncoding::UTF8()->GetBytes(ATexte);
  octets.insert(octets.end(), texte.begin(), texte.end());
  TBytesStream flux(octets);
  // Read into a separate list and moved over at the end: if anything raises, the present messages
  // are untouched. On success they are replaced, not added to.
  const TObjetPossede<TListeMessagesParDestinataire> lue = CreerPossede<TListeMessagesParDestinataire>();
  const IPtr<TFormateurTexteMessages> formateur = Creer<TFormateurTexteMessages>(flux);
  lue->Deserialiser(*formateur, TFSElements::Classe());
  // A value after the list is damage, not a list.
  if (!formateur->ToutLu()) LeverLectureListeMessages();
  FMessages = std::move(lue->FMessages);
}

// The order, base part, count, then the messages, is the stored layout and must match Deserialiser
// step by step.
void TListeMessagesParDestinataire::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireInteger(static_cast<int32_t>(FMessages.size()));
  for (const IPtr<IResultat>& message : FMessages) AFormateur.EcrireObjet(message, AFormat);
}

void TListeMessagesParDestinataire::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  const int32_t nombre = LireNombreElements(AFormateur);
  // The cast also refuses a negative count: -1 becomes the largest size_t, well past the limit.
  // The test comes before reserve, so a damaged count cannot ask for a huge allocation.
  if (static_cast<size_t>(nombre) > kNombreMaxMessagesParCle) LeverLectureListeMessages();
  TableauResultats messages;
  messages.reserve(static_cast<size_t>(nombre));
  for (int32_t i = 0; i < nombre; ++i) {
    // A class that is no result is refused before it is made.
    messages.push_back(
        Interroger<IResultat>(AFormateur.LireObjet(AFormat, TResultat::ClassInfo(), IResultat::IID)));
  }
  FMessages = std::move(messages);
}

// ---- TListeMessagesAEnvoyer ----

void TListeMessagesAEnvoyer::InitialiserPersistance(TNoeudDOM ARacinePersistance) {
  // Kept even when the node is absent, because later changes create the node under this root. A
  // null root leaves the list working in memory only.
  FRacinePersistance = ARacinePersistance;
  if (!FRacinePersistance) return;
  const TNoeudDOM messages = FRacinePersistance.PremierElement(kNoeudMessagesAEnvoyer);
  if (!messages) return;
  for (const TNoeudDOM& element : messages.Enfants()) {
    if (element.Type() != platform::TTypeNoeudXml::Element || element.Nom() != kElementMessageAEnvoyer) continue;
    const TNoeudDOM cle = element.PremierElement(kElementCleMessages);
    if (!cle && element.AAttribut("CONTEXTE")) {
      // An earlier form of the list, one message per element: dropped, the
      // next rewrite of the node leaves it out.
      TracerDebug(u"Message à envoyer d'une forme antérieure ignoré : %s",
                  Utf8VersString(element.Attribut("CONTEXTE")));
      continue;
    }
    // A missing key element and an empty one end in the same exception.
    const String texteCle = cle ? Utf8VersString(cle.Texte()) : String();
    if (texteCle.empty())
      throw ExceptionListeMessagesAEnvoyer(ChargerChaineRessource(ListeMessagesAEnvoyer_RS_CleNonRenseignee));
    const TNoeudDOM liste = element.PremierElement(kElementListeMessages);
    if (!liste)
      throw ExceptionListeMessagesAEnvoyer(
          Format(ListeMessagesAEnvoyer_RS_NoeudManquant_S, String(u"LISTE")));
    // Catches a key repeated in the document as well as one already in memory, as when the list is
    // loaded twice.
    if (FListeMessages.contains(texteCle))
      throw ExceptionListeMessagesAEnvoyer(ChargerChaineRessource(ListeMessagesAEnvoyer_RS_DoubleDeserialisation));
    TObjetPossede<TListeMessagesParDestinataire> groupe = CreerPossede<TListeMessagesParDestinataire>();
    groupe->DepuisChaine(Utf8VersString(liste.Texte()));
    // Past the limit in all, the remaining groups are not kept.
    if (FNombreMessages + groupe->GetMessages().size() > kNombreMaxMessagesAEnvoyer) break;
    FNombreMessages += groupe->GetMessages().size();
    FListeMessages.emplace(texteCle, std::move(groupe));
  }
}

// Returns false, with nothing changed or saved, for a nil message, a full list, a full group or a
// text the group already holds. All refusals come before the insertion, so no empty group is left
// behind.
bool TListeMessagesAEnvoyer::AjouterMessage(StringView AContexte, StringView ADestinataire,
                                            const IPtr<IResultat>& AMessage) {
  if (!AMessage || FNombreMessages >= kNombreMaxMessagesAEnvoyer) return false;
  const String cle = CleMessages(AContexte, ADestinataire);
  auto it = FListeMessages.find(cle);
  if (it != FListeMessages.end()) {
    const TableauResultats& presents = it->second->GetMessages();
    if (presents.size() >= kNombreMaxMessagesParCle) return false;
    const String texte = AMessage->GetTexte();
    // Duplicates are judged on the text alone and within one key; the same text under another
    // context is accepted.
    for (const IPtr<IResultat>& present : presents)
      if (present->GetTexte() == texte) return false;
  } else {
    it = FListeMessages.emplace(cle, CreerPossede<TListeMessagesParDestinataire>()).first;
  }
  static_cast<void>(it->second->Ajouter(AMessage));  // its position is of no use here
  ++FNombreMessages;
  EnregistrerPersistance();
  return true;
}

TObjetPossede<TListeMessagesParDestinataire> TListeMessagesAEnvoyer::GetMessages(
    const std::vector<String>& AContextes, StringView ADestinataire) {
  TObjetPossede<TListeMessagesParDestinataire> resultat;
  for (const String& contexte : AContextes) {
    const auto it = FListeMessages.find(CleMessages(contexte, ADestinataire));
    if (it == FListeMessages.end()) continue;
    // The first group found is copied and the next ones are appended, in the order of AContextes;
    // the result stays nil when no context matches.
    if (!resultat) {
      resultat = TListeMessagesParDestinataire::Copier(*it->second);
    } else {
      resultat->AjouterMessagesDe(*it->second);
    }
    // The count is lowered before the erase, which destroys the group and invalidates the
    // iterator. A context given twice finds nothing the second time.
    FNombreMessages -= it->second->GetMessages().size();
    FListeMessages.erase(it);
  }
  EnregistrerPersistance();
  return resultat;
}

// Rebuilds the node from the map alone, so groups that loading did not keep vanish from the
// document here. Only the tree in memory is changed.
void TListeMessagesAEnvoyer::EnregistrerPersistance() {
  if (!FRacinePersistance) return;
  // Freed at once: the node is rewritten after every change, for the whole
  // life of the settings document.
  if (TNoeudDOM ancien = FRacinePersistance.PremierElement(kNoeudMessagesAEnvoyer))
    FRacinePersistance.LibererEnfant(ancien);
  TNoeudDOM messages;
  platform::TDocumentXml& document = FRacinePersistance.Document();
  for (const auto& [cle, groupe] : FListeMessages) {
    // Created at the first group, so an empty list leaves no node at all.
    if (!messages) messages = FRacinePersistance.AjouterEnfant(document.CreerElement(kNoeudMessagesAEnvoyer));
    TNoeudDOM element = messages.AjouterEnfant(document.CreerElement(kElementMessageAEnvoyer));
    element.AjouterEnfant(document.CreerElement(kElementCleMessages)).SetTexte(StringVersUtf8(cle));
    element.AjouterEnfant(document.CreerElement(kElementListeMessages)).SetTexte(StringVersUtf8(groupe->EnChaine()));
  }
}

}  // namespace ql
