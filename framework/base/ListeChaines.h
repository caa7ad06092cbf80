// The class library's string list: an ordered list of texts, each with an
// untyped object pointer beside it, optionally kept sorted, that reads and
// writes itself as lines of text, delimited text, name=value pairs and text
// files in a given encoding.
//
// Comparisons follow the user's locale (ComparerChainesLocale), with or
// without regard to case (CaseSensitive, off by default). Indexes are
// 0-based; an index outside the list raises EStringListError
// "Index de liste hors limites (%d)".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"

namespace ql {

class TStream;

QL_DECLARER_EXCEPTION(EStringListError, Exception)

// What Add does, in a sorted list, with a text the list already holds.
enum TDuplicates : uint8_t {
  dupIgnore,  // nothing; Add answers the index of the text already there
  dupAccept,  // adds it beside the other
  dupError,   // raises EStringListError "Liste de chaînes n'autorise pas les doublons"
};

class TStringList;

// The order of two lines of a list for CustomSort: negative, 0 or positive.
using TStringListSortCompare = std::function<int(TStringList& AListe, int AIndex1, int AIndex2)>;
using TNotifyEventListe = std::function<void(TStringList& ASender)>;

class TStringList {
 public:
  TStringList() = default;
  TStringList(TDuplicates ADuplicates, bool ASorted, bool ACaseSensitive);
  virtual ~TStringList();
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  // Adds at the end, or at its place in a sorted list (see TDuplicates).
  // Answers the line's index.
  int Add(const String& S);
  int AddObject(const String& S, void* AObject);
  void AddStrings(const TStringList& AStrings);
  // Replaces the lines, their objects and the list's settings by those of
  // ASource.
  void Assign(const TStringList& ASource);
  // Inserts at AIndex (0 to Count); refused in a sorted list with
  // "Opération non autorisée sur une liste triée".
  void Insert(int AIndex, const String& S);
  void InsertObject(int AIndex, const String& S, void* AObject);
  void Delete(int AIndex);
  void Clear();
  void Exchange(int AIndex1, int AIndex2);

  int Count() const { return static_cast<int>(FLignes.size()); }
  const String& Strings(int AIndex) const;
  const String& operator[](int AIndex) const { return Strings(AIndex); }
  // Refused in a sorted list, as Insert.
  void SetStrings(int AIndex, const String& S);
  void* Objects(int AIndex) const;
  void SetObjects(int AIndex, void* AObject);

  // The index of a line equal to S (by CompareStrings), -1 when none.
  int IndexOf(StringView S) const;
  // Binary search of a sorted list: true when S is there, AIndex its index
  // (the first of equal ones unless duplicates are accepted); otherwise
  // AIndex is where S would be inserted.
  bool Find(StringView S, int& AIndex) const;

  // Sorts an unsorted list (a sorted one is in order already).
  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& ACompare);

  bool Sorted() const { return FSorted; }
  // Turning it on sorts the list.
  void SetSorted(bool AValue);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates AValue) { FDuplicates = AValue; }
  bool CaseSensitive() const { return FCaseSensitive; }
  // A sorted list is sorted again under the new rule.
  void SetCaseSensitive(bool AValue);

  // Every line followed by CR LF.
  String Text() const;
  // Lines end at CR, LF or CR LF; a final line break adds no empty line.
  void SetText(StringView AValue);

  // The lines joined by the delimiter; a line holding the quote character,
  // the delimiter or (unless StrictDelimiter) a blank or control character
  // is quoted, inner quotes doubled. A single empty line gives two quotes.
  String DelimitedText() const;
  // Splits at the delimiter (and, unless StrictDelimiter, at blanks and
  // control characters, which are also trimmed); a quoted part runs to its
  // closing quote, a doubled quote standing for one; a delimiter that ends
  // the text adds an empty last line.
  void SetDelimitedText(StringView AValue);
  // DelimitedText with "," and '"', not strict, whatever the settings.
  String CommaText() const;
  void SetCommaText(StringView AValue);
  char16_t Delimiter() const { return FDelimiter; }
  void SetDelimiter(char16_t AValue) { FDelimiter = AValue; }
  char16_t QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char16_t AValue) { FQuoteChar = AValue; }
  bool StrictDelimiter() const { return FStrictDelimiter; }
  void SetStrictDelimiter(bool AValue) { FStrictDelimiter = AValue; }

  // Lines "name=value" (NameValueSeparator, "=" by default).
  char16_t NameValueSeparator() const { return FSeparateurNomValeur; }
  void SetNameValueSeparator(char16_t AValue) { FSeparateurNomValeur = AValue; }
  // The name of a line; empty when it holds no separator.
  String Names(int AIndex) const;
  // The index of the first line whose name equals AName (by
  // CompareStrings), -1 when none.
  int IndexOfName(StringView AName) const;
  // The value of the line named AName; empty when none.
  String Values(StringView AName) const;
  // Sets the value of the line named AName, adding the line when none;
  // an empty value deletes the line.
  void SetValues(StringView AName, StringView AValue);
  // The value of a line; empty when it holds no separator or AIndex < 0.
  String ValueFromIndex(int AIndex) const;
  // An empty value deletes the line; AIndex < 0 adds one.
  void SetValueFromIndex(int AIndex, StringView AValue);

  // Reading: the bytes from the stream's position to its end, the encoding
  // taken from a byte-order mark, else AEncoding when given, else
  // DefaultEncoding. The encoding used becomes Encoding().
  virtual void LoadFromStream(TStream& AStream);
  virtual void LoadFromStream(TStream& AStream, const TEncoding* AEncoding);
  virtual void LoadFromFile(const String& AFileName);
  virtual void LoadFromFile(const String& AFileName, const TEncoding* AEncoding);
  // Writing: Text in AEncoding (nullptr: DefaultEncoding), after its
  // byte-order mark when WriteBOM. The forms without an encoding use
  // Encoding(), the one the list was read in.
  virtual void SaveToStream(TStream& AStream);
  virtual void SaveToStream(TStream& AStream, const TEncoding* AEncoding);
  // A file is replaced whole: a crash leaves the old content or the new.
  virtual void SaveToFile(const String& AFileName);
  virtual void SaveToFile(const String& AFileName, const TEncoding* AEncoding);

  bool WriteBOM() const { return FEcrireBOM; }
  void SetWriteBOM(bool AValue) { FEcrireBOM = AValue; }
  // The encoding of the last load; nullptr before any.
  const TEncoding* Encoding() const { return FEncodage.Encodage(); }
  const TEncoding* DefaultEncoding() const { return FEncodageParDefaut.Encodage(); }
  // nullptr puts TEncoding::Default() back. An encoding that is not a
  // standard one is copied, so the caller keeps its own.
  void SetDefaultEncoding(const TEncoding* AValue);

  // Changes between BeginUpdate and the matching EndUpdate notify once, at
  // the end.
  void BeginUpdate();
  void EndUpdate();

  TNotifyEventListe OnChanging;
  TNotifyEventListe OnChange;

 protected:
  // Before and after every change (unless updating).
  virtual void Changing();
  virtual void Changed();
  // The order and equality of lines: the user's locale comparison, without
  // regard to case unless CaseSensitive.
  virtual int CompareStrings(StringView S1, StringView S2) const;
  void InsertItem(int AIndex, const String& S, void* AObject);

 private:
  struct TLigne {
    String Texte;
    void* Objet = nullptr;
  };

  // An encoding held by the list: a standard one, or its own copy of
  // another.
  class TEncodageTenu {
   public:
    explicit TEncodageTenu(const TEncoding* AEncodage) : FEncodage(AEncodage) {}
    const TEncoding* Encodage() const { return FEncodage; }
    void Affecter(const TEncoding* AEncodage);

   private:
    const TEncoding* FEncodage;
    std::unique_ptr<TEncoding> FCopie;
  };

  [[noreturn]] static void ErreurIndex(int AIndex);
  [[noreturn]] static void ErreurListeTriee();
  void VerifierIndex(int AIndex) const;
  void TrierRapide(int AGauche, int ADroite, const TStringListSortCompare& ACompare);
  void AffecterTexteDelimite(StringView AValue, char16_t ADelimiteur, char16_t AGuillemet, bool AStrict);
  String TexteDelimite(char16_t ADelimiteur, char16_t AGuillemet, bool AStrict) const;

  std::vector<TLigne> FLignes;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  bool FCaseSensitive = false;
  char16_t FDelimiter = u',';
  char16_t FQuoteChar = u'"';
  bool FStrictDelimiter = false;
  char16_t FSeparateurNomValeur = u'=';
  bool FEcrireBOM = true;
  TEncodageTenu FEncodage{nullptr};
  TEncodageTenu FEncodageParDefaut{TEncoding::Default()};
  int FNiveauMiseAJour = 0;
};

}  // namespace ql
