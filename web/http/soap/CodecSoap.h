// The XML forms of the carried values (TypesSoap.h) in document/literal
// envelopes: the bounded decoder of a request's wrapper element, read from
// the platform DOM, and the encoder that writes an answer's text.
//
// Element forms, every element in the service namespace: a simple value is
// the element's text; an array holds one "item" element per value (an
// empty or absent array reads as empty); an object holds one element per
// published property, in order; a nil object or string carries
// xsi:nil="true" (a nil or absent string reads as empty). Scalars absent
// from a request keep their default value.
//
// Decoding is bounded: the envelope's elements are counted against an
// element budget from its bytes, before the DOM is built
// (kNombreMaxElementsSoapLus), objects and
// arrays nest at most kProfondeurMaxObjetsLus levels, and the texts read
// together never exceed the request's size. Every failure raises
// EDecodageSoap, answered as a "Sender" fault.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/base/ChaineRessource.h"
#include "framework/base/Exception.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlDocumentSimple.h"
#include "web/http/soap/TypesSoap.h"

namespace ql {

QL_RESOURCESTRING(CodecSoap_RS_TropDElements_D, u"L'enveloppe SOAP contient plus de %d éléments.")
QL_RESOURCESTRING(CodecSoap_RS_TropProfond_D, u"L'enveloppe SOAP imbrique plus de %d objets.")
QL_RESOURCESTRING(CodecSoap_RS_TexteTropLong, u"Les textes de l'enveloppe SOAP dépassent la taille de la requête.")
QL_RESOURCESTRING(CodecSoap_RS_ValeurIncorrecte_SS, u"La valeur \"%s\" de l'élément %s est incorrecte.")
QL_RESOURCESTRING(CodecSoap_RS_CaractereNonRepresentable_D,
                  u"Le caractère de code %d ne peut pas être écrit dans un document XML.")

// A request the run time cannot read: answered as a "Sender" fault.
QL_DECLARER_EXCEPTION(EDecodageSoap, Exception)

// The element budget of one request envelope.
inline constexpr int32_t kNombreMaxElementsSoapLus = 100000;

// The namespace of xsi:nil.
inline constexpr char kEspaceNomsXsi[] = "http://www.w3.org/2001/XMLSchema-instance";

// Raises EDecodageSoap when the envelope's bytes may hold more than ABudget
// elements: every "<" that opens no end tag, comment, declaration or
// processing instruction is counted (an upper bound of the elements, in
// any encoding the DOM reads, since no entity is ever expanded).
void VerifierBudgetElementsSoap(std::span<const uint8_t> AEnveloppe, int32_t ABudget = kNombreMaxElementsSoapLus);

class TDecodeurSoap {
 public:
  // ATailleRequete: the request's size, the bound of the texts read.
  explicit TDecodeurSoap(size_t ATailleRequete) : FTexteRestant(ATailleRequete) {}
  // The texts read may be secrets (a password): their buffer is wiped.
  ~TDecodeurSoap();
  TDecodeurSoap(const TDecodeurSoap&) = delete;
  TDecodeurSoap& operator=(const TDecodeurSoap&) = delete;

  // Reads the child element ANom of AParent (matched by local name) into
  // AValeur, of type AType; an absent child leaves AValeur as it is but a
  // string or an array, which read as empty. TNoeud: an element of the DOM
  // (platform::TNoeudXml) or of a simple document
  // (platform::TElementXmlSimple), read the same way with the same errors.
  template <class TNoeud>
  void LireEnfant(const TNoeud& AParent, std::string_view ANom, const TTypeSoap* AType, void* AValeur,
                  int32_t AProfondeur = 0);
  // Reads the element itself.
  template <class TNoeud>
  void Lire(const TNoeud& AElement, const TTypeSoap* AType, void* AValeur, int32_t AProfondeur = 0);

 private:
  // The element's text, valid until the next text read here.
  template <class TNoeud>
  const std::string& Texte(const TNoeud& AElement);
  // The same for a value read at once (a number): a simple document's
  // element without children gives its text in place, without a copy.
  template <class TNoeud>
  std::string_view TexteValeur(const TNoeud& AElement);
  // ATaille bytes of text taken from the bound of the texts read; raises
  // past it.
  void DecompterTexte(size_t ATaille);

  size_t FTexteRestant;
  // The last text read, its room kept from one value to the next.
  std::string FTexte;
};

// Where an answer's bytes go block by block while it is written (an answer
// sent as chunks): each block handed is never touched again. Set for the
// answer of the call that runs in its scope (TPorteeSortieBlocsSoap), on
// its thread.
class TSortieBlocsSoap {
 public:
  explicit TSortieBlocsSoap(std::function<void(std::vector<uint8_t>)> ARemettre) : FRemettre(std::move(ARemettre)) {}
  void Remettre(std::vector<uint8_t> ABloc) {
    ++FBlocsRemis;
    FRemettre(std::move(ABloc));
  }
  // Whether a block left: the answer can no longer become a fault.
  bool BlocsRemis() const { return FBlocsRemis > 0; }

 private:
  std::function<void(std::vector<uint8_t>)> FRemettre;
  size_t FBlocsRemis = 0;
};

// A block's room: the bytes handed to the socket at a time. Each block
// wakes the I/O thread, which writes it and wakes the peer: a quarter of a
// megabyte keeps that to four times per megabyte, for a last block that
// leaves after the answer's end that is at most as large.
inline constexpr size_t kTailleBlocSoap = 256 * 1024;

// The block output of the answers written in the scope, on this thread; nil
// leaves them whole.
class TPorteeSortieBlocsSoap {
 public:
  explicit TPorteeSortieBlocsSoap(TSortieBlocsSoap* ASortie) : FPrecedente(Active()) { Active() = ASortie; }
  ~TPorteeSortieBlocsSoap() { Active() = FPrecedente; }
  TPorteeSortieBlocsSoap(const TPorteeSortieBlocsSoap&) = delete;
  TPorteeSortieBlocsSoap& operator=(const TPorteeSortieBlocsSoap&) = delete;

  static TSortieBlocsSoap*& Active() {
    thread_local TSortieBlocsSoap* sortie = nullptr;
    return sortie;
  }

 private:
  TSortieBlocsSoap* const FPrecedente;
};

// Writes values as elements "<tns:Nom>" of the service namespace (the
// prefix "tns" declared by the caller on an enclosing element, "xsi" too),
// appended to a text or to bytes (an answer handed on whole, not copied).
class TEncodeurSoap {
 public:
  explicit TEncodeurSoap(std::string& ASortie) : FTexte(&ASortie) {}
  explicit TEncodeurSoap(std::vector<uint8_t>& ASortie) : FOctets(&ASortie) {}
  // Bytes handed to ABlocs (when set) by blocks of about kTailleBlocSoap as
  // they fill: ASortie then holds the bytes written since the last block.
  TEncodeurSoap(std::vector<uint8_t>& ASortie, TSortieBlocsSoap* ABlocs) : FOctets(&ASortie), FBlocs(ABlocs) {}

  void Ecrire(std::string_view ANom, const TTypeSoap* AType, const void* AValeur);

  // Elements written one by one, in the bytes Ecrire gives for the same
  // values: a port writing an answer straight from its own data, without
  // objects. While it lives, the encoder writes through it only.
  class TEcritureDirecte {
   public:
    explicit TEcritureDirecte(TEncodeurSoap& AEncodeur);
    // The output ends where the writing stopped, whatever happened.
    ~TEcritureDirecte();
    TEcritureDirecte(const TEcritureDirecte&) = delete;
    TEcritureDirecte& operator=(const TEcritureDirecte&) = delete;

    // "<tns:ANom>" and "</tns:ANom>": around an object's or an array's
    // elements.
    void Ouvrir(std::string_view ANom) { FEncodeur.OuvrirBalise(ANom); }
    void Fermer(std::string_view ANom) { FEncodeur.FermerBalise(ANom); }
    // A string or a boolean element.
    void Texte(std::string_view ANom, StringView AValeur);
    void Booleen(std::string_view ANom, bool AValeur);

    // The same for a name written in the source: its tags copied in
    // lengths known when compiling (most of an answer's markup).
    template <size_t N>
    void Ouvrir(const char (&ANom)[N]) {
      FEncodeur.Reserver(kBalisesElementSoap + N);
      FEncodeur.FCurseur = BaliseLitterale(FEncodeur.FCurseur, "<tns:", ANom);
    }
    template <size_t N>
    void Fermer(const char (&ANom)[N]) {
      FEncodeur.Reserver(kBalisesElementSoap + N);
      FEncodeur.FCurseur = BaliseLitterale(FEncodeur.FCurseur, "</tns:", ANom);
    }
    template <size_t N>
    void Texte(const char (&ANom)[N], StringView AValeur) {
      if (AValeur.empty()) {
        // Both tags at once (many fields of an answer are empty).
        FEncodeur.Reserver(2 * (kBalisesElementSoap + N));
        char* const ouverture = BaliseLitterale(FEncodeur.FCurseur, "<tns:", ANom);
        FEncodeur.FCurseur = BaliseLitterale(ouverture, "</tns:", ANom);
        return;
      }
      Ouvrir(ANom);
      FEncodeur.EcrireTexte(AValeur);
      Fermer(ANom);
    }
    // Bytes an earlier writing gave into a text, as they stand: elements
    // written once and kept, for an answer that repeats them.
    void Recopier(std::string_view AEcrits) { FEncodeur.Copier(AEcrits); }
    // A string element from its text in ASCII (a value kept in UTF-8 that
    // holds nothing else): the bytes Texte writes for the same text.
    template <size_t N>
    void TexteAscii(const char (&ANom)[N], std::string_view AAscii) {
      Ouvrir(ANom);
      FEncodeur.EcrireAscii(AAscii);
      Fermer(ANom);
    }
    template <size_t N>
    void Booleen(const char (&ANom)[N], bool AValeur) {
      // Both tags and "false" at once.
      FEncodeur.Reserver(2 * (kBalisesElementSoap + N));
      char* const ouverture = BaliseLitterale(FEncodeur.FCurseur, "<tns:", ANom);
      char* const valeur = AValeur ? CopierLitteral(ouverture, "true") : CopierLitteral(ouverture, "false");
      FEncodeur.FCurseur = BaliseLitterale(valeur, "</tns:", ANom);
    }

   private:
    TEncodeurSoap& FEncodeur;
  };

  // The text escaped for XML content; raises Exception for a character XML
  // cannot hold.
  static void AjouterTexteEchappe(std::string& ASortie, std::string_view ATexteUtf8);

 private:
  // While Ecrire runs, the answer is grown ahead by large steps and written
  // through FCurseur up to FFin; Ecrire cuts it at the cursor when it ends.
  void Reserver(size_t ATaille) {
    if (static_cast<size_t>(FFin - FCurseur) < ATaille) Agrandir(ATaille);
  }
  void Agrandir(size_t ATaille);
  // Hands the bytes written to the block output and starts a block with
  // room for ATaille at least.
  void RemettreBloc(size_t ATaille);
  void Copier(std::string_view AOctets);
  // The room an element's tags take besides its name: "<tns:", ">",
  // "</tns:", ">", or "<tns:" and " xsi:nil=\"true\"/>".
  static constexpr size_t kBalisesElementSoap = 22;

  // A literal into room reserved already at ACurseur; the end of what it
  // wrote. The markup goes through a cursor of the caller's, in a register:
  // FCurseur, stored after each byte written through a char pointer (which
  // may alias it), would be read back from memory before the next one.
  template <size_t N>
  static char* CopierLitteral(char* ACurseur, const char (&ATexte)[N]) {
    std::memcpy(ACurseur, ATexte, N - 1);
    return ACurseur + N - 1;
  }
  // "<tns:ANom>" or "</tns:ANom>" the same way.
  template <size_t P, size_t N>
  static char* BaliseLitterale(char* ACurseur, const char (&AOuverture)[P], const char (&ANom)[N]) {
    char* const nom = CopierLitteral(CopierLitteral(ACurseur, AOuverture), ANom);
    *nom = '>';
    return nom + 1;
  }
  // The same with a name known when running.
  template <size_t P>
  static char* Balise(char* ACurseur, const char (&AOuverture)[P], std::string_view ANom);
  template <class T>
  void EcrireEntier(T AValeur);
  // A text in UTF-8 (a lone surrogate as U+FFFD, as StringVersUtf8 writes
  // it), escaped as AjouterTexteEchappe escapes it.
  void EcrireTexte(StringView ATexte);
  // The same for a text in ASCII.
  void EcrireAscii(std::string_view AAscii);
  void OuvrirBalise(std::string_view ANom);
  void FermerBalise(std::string_view ANom);
  void EcrireElement(std::string_view ANom, const TTypeSoap* AType, const void* AValeur);
  void EcrireContenu(const TTypeSoap* AType, const void* AValeur);

  // The output's bytes, size and capacity, whichever it is.
  char* Donnees() const { return FTexte ? FTexte->data() : reinterpret_cast<char*>(FOctets->data()); }
  size_t Taille() const { return FTexte ? FTexte->size() : FOctets->size(); }
  size_t Capacite() const { return FTexte ? FTexte->capacity() : FOctets->capacity(); }
  void Redimensionner(size_t ATaille) {
    if (FTexte)
      FTexte->resize(ATaille);
    else
      FOctets->resize(ATaille);
  }

  // One of the two is set.
  std::string* FTexte = nullptr;
  std::vector<uint8_t>* FOctets = nullptr;
  TSortieBlocsSoap* FBlocs = nullptr;
  char* FCurseur = nullptr;
  char* FFin = nullptr;
};

// Whether every byte of ATexte is ASCII (below 0x80).
[[nodiscard]] bool EstAsciiSoap(std::string_view ATexte);

// The simple values' texts, as the codec reads and writes them.
[[nodiscard]] std::string ReelEnTexteXsd(double AValeur);
[[nodiscard]] bool TryTexteXsdEnReel(std::string_view ATexte, double& AValeur);
[[nodiscard]] std::string DateHeureEnTexteXsd(TDateTime AValeur);
[[nodiscard]] bool TryTexteXsdEnDateHeure(std::string_view ATexte, TDateTime& AValeur);

}  // namespace ql
