/*
 * Keeps text lines, each with an object pointer, and converts them to and from plain text,
 * delimited text, name and value pairs and encoded streams. Changes to the lines go between
 * Changing and Changed, which stay silent while an update is open; the bulk operations open one
 * around the smaller calls they are made of. When the list is sorted, Find gives both the answer
 * of a search and the place of a new line, so the lines must stay in the order of CompareStrings.
 * Loading decodes bytes and hands them to SetText; saving encodes what Text returns.
 */
#include "framework/base/ListeChaines.h"

#include <utility>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Fichier.h"

namespace ql {

namespace {

constexpr StringView kSautLigne = u"\r\n";

// Blanks and control characters, which a delimited text that is not strict
// splits at and trims.
bool EstBlancOuControle(char16_t c) { return c <= u' '; }

// S between quote characters, inner ones doubled.
void AjouterEntreGuillemets(String& ASortie, StringView S, char16_t AGuillemet) {
  ASortie.push_back(AGuillemet);
  // An inner quote is doubled so that ExtraireEntreGuillemets can tell it from the closing one:
  // a"b is written "a""b".
  for (char16_t c : S) {
    if (c == AGuillemet) ASortie.push_back(AGuillemet);
    ASortie.push_back(c);
  }
  ASortie.push_back(AGuillemet);
}

// The quoted part that starts at APosition (on the opening quote): up to the
// closing quote, a doubled quote standing for one, or to the end of the text
// when the quote is never closed. APosition moves past it.
String ExtraireEntreGuillemets(StringView ATexte, size_t& APosition, char16_t AGuillemet) {
  String resultat;
  size_t i = APosition + 1;
  for (;;) {
    const size_t guillemet = ATexte.find(AGuillemet, i);
    if (guillemet == StringView::npos) {
      resultat.append(ATexte.substr(i));
      APosition = ATexte.size();
      return resultat;
    }
    resultat.append(ATexte.substr(i, guillemet - i));
    // The unit after a quote decides: a second quote is text, and the search resumes after both;
    // anything else closes the part.
    if (guillemet + 1 < ATexte.size() && ATexte[guillemet + 1] == AGuillemet) {
      resultat.push_back(AGuillemet);
      i = guillemet + 2;
    } else {
      APosition = guillemet + 1;
      return resultat;
    }
  }
}

// Runs AModification between BeginUpdate and EndUpdate, so that its changes
// notify once. EndUpdate runs even when the change fails half-way.
template <class F>
void EnMiseAJour(TStringList& AListe, F&& AModification) {
  // Outside the try: if OnChanging raises here, the level has not gone up yet and must not be
  // lowered.
  AListe.BeginUpdate();
  try {
    AModification();
  } catch (...) {
    AListe.EndUpdate();
    throw;
  }
  // Also outside the try, so that an exception from OnChange does not run EndUpdate a second time.
  AListe.EndUpdate();
}

}  // namespace

TStringList::TStringList(TDuplicates ADuplicates, bool ASorted, bool ACaseSensitive)
    : FSorted(ASorted), FDuplicates(ADuplicates), FCaseSensitive(ACaseSensitive) {}

TStringList::~TStringList() = default;

// Null and standard encodings are held by address, and an earlier copy is released. Any other
// encoding is cloned and FEncodage points to the clone, so the list does not depend on how long
// the caller keeps its object.
void TStringList::TEncodageTenu::Affecter(const TEncoding* AEncodage) {
  if (AEncodage == FEncodage) return;
  if (!AEncodage || TEncoding::IsStandardEncoding(AEncodage)) {
    FEncodage = AEncodage;
    FCopie.reset();
  } else {
    FCopie = AEncodage->Clone();
    FEncodage = FCopie.get();
  }
}

// Errors

void TStringList::ErreurIndex(int AIndex) {
  throw EStringListError(Format(TextesBibliotheque_RS_IndexListeHorsLimites, AIndex));
}

void TStringList::ErreurListeTriee() {
  throw EStringListError(ChargerChaineRessource(TextesBibliotheque_RS_OperationListeTriee));
}

void TStringList::VerifierIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) ErreurIndex(AIndex);
}

// Changes

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, void* AObject) {
  int index = Count();
  // Find moves index to the place that keeps the order. In an unsorted list it is not called:
  // index stays at Count(), the line goes last and FDuplicates is not consulted.
  if (FSorted && Find(S, index)) {
    switch (FDuplicates) {
      // The line already there is kept as it is: AObject is dropped and the existing index
      // returned.
      case dupIgnore: return index;
      case dupError:
        throw EStringListError(ChargerChaineRessource(TextesBibliotheque_RS_ListeChainesSansDoublons));
      case dupAccept: break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::AddStrings(const TStringList& AStrings) {
  // A copy first: the source may be this very list.
  const std::vector<TLigne> lignes = AStrings.FLignes;
  EnMiseAJour(*this, [&] {
    // Going through AddObject lets a sorted list place each line and apply its own duplicate rule.
    // With dupError, the lines added before the duplicate stay.
    for (const TLigne& ligne : lignes) AddObject(ligne.Texte, ligne.Objet);
  });
}

void TStringList::Assign(const TStringList& ASource) {
  // Without this test, the Clear below would empty the source before it is copied.
  if (&ASource == this) return;
  EnMiseAJour(*this, [&] {
    Clear();
    // Set directly rather than through SetSorted: the lines are copied below in the source's
    // order, together with the settings that order depends on, so nothing is sorted again.
    FSorted = ASource.FSorted;
    FDuplicates = ASource.FDuplicates;
    FCaseSensitive = ASource.FCaseSensitive;
    FDelimiter = ASource.FDelimiter;
    FQuoteChar = ASource.FQuoteChar;
    FStrictDelimiter = ASource.FStrictDelimiter;
    FSeparateurNomValeur = ASource.FSeparateurNomValeur;
    FEcrireBOM = ASource.FEcrireBOM;
    FEncodage.Affecter(ASource.Encoding());
    FEncodageParDefaut.Affecter(ASource.DefaultEncoding());
    if (!ASource.FLignes.empty()) {
      Changing();
      FLignes = ASource.FLignes;
      Changed();
    }
  });
}

void TStringList::Insert(int AIndex, const String& S) { InsertObject(AIndex, S, nullptr); }

// Refused on a sorted list, where the comparison chooses the place. AIndex may equal Count(),
// which appends.
void TStringList::InsertObject(int AIndex, const String& S, void* AObject) {
  if (FSorted) ErreurListeTriee();
  if (AIndex < 0 || AIndex > Count()) ErreurIndex(AIndex);
  InsertItem(AIndex, S, AObject);
}

// Checks nothing: callers pass an index from 0 to Count(), and in a sorted list the one given by
// Find.
void TStringList::InsertItem(int AIndex, const String& S, void* AObject) {
  Changing();
  // The TLigne copies S before the insertion moves the lines, so S may be a line of this list.
  FLignes.insert(FLignes.begin() + AIndex, TLigne{S, AObject});
  Changed();
}

void TStringList::Delete(int AIndex) {
  // Checked before Changing, so that a bad index raises without any notification.
  VerifierIndex(AIndex);
  Changing();
  FLignes.erase(FLignes.begin() + AIndex);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list is no change and notifies nobody.
  if (FLignes.empty()) return;
  Changing();
  FLignes.clear();
  Changed();
}

void TStringList::Exchange(int AIndex1, int AIndex2) {
  VerifierIndex(AIndex1);
  VerifierIndex(AIndex2);
  Changing();
  std::swap(FLignes[AIndex1], FLignes[AIndex2]);
  Changed();
}

// Access

const String& TStringList::Strings(int AIndex) const {
  VerifierIndex(AIndex);
  return FLignes[AIndex].Texte;
}

void TStringList::SetStrings(int AIndex, const String& S) {
  // A new text in place could break the order that Find relies on. SetObjects has no such refusal,
  // since objects play no part in the order.
  if (FSorted) ErreurListeTriee();
  VerifierIndex(AIndex);
  Changing();
  FLignes[AIndex].Texte = S;
  Changed();
}

void* TStringList::Objects(int AIndex) const {
  VerifierIndex(AIndex);
  return FLignes[AIndex].Objet;
}

void TStringList::SetObjects(int AIndex, void* AObject) {
  VerifierIndex(AIndex);
  Changing();
  FLignes[AIndex].Objet = AObject;
  Changed();
}

// Search and order

int TStringList::CompareStrings(StringView S1, StringView S2) const {
  // The searches, Sort and the lookup of names all compare here, so they agree on what is equal:
  // unless FCaseSensitive is set, lines that differ only by case are.
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, FCaseSensitive ? 0 : NORM_IGNORECASE, S1, S2);
}

int TStringList::IndexOf(StringView S) const {
  if (FSorted) {
    int index = 0;
    return Find(S, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(FLignes[i].Texte, S) == 0) return i;
  }
  return -1;
}

// Binary search, valid only on lines already in the order of CompareStrings. When S is absent,
// AIndex is the place to insert it: "d" in a, c, c, e gives 3.
bool TStringList::Find(StringView S, int& AIndex) const {
  bool trouve = false;
  int bas = 0;
  int haut = Count() - 1;
  while (bas <= haut) {
    const int milieu = bas + (haut - bas) / 2;
    const int ordre = CompareStrings(FLignes[milieu].Texte, S);
    if (ordre < 0) {
      bas = milieu + 1;
    } else {
      haut = milieu - 1;
      if (ordre == 0) {
        trouve = true;
        // Without accepted duplicates one hit is enough: bas passes haut and the loop ends on it.
        // With dupAccept the search goes on to the left and ends on the first equal line: "c" in
        // a, c, c, e gives 1.
        if (FDuplicates != dupAccept) bas = milieu;
      }
    }
  }
  AIndex = bas;
  return trouve;
}

void TStringList::Sort() {
  CustomSort([](TStringList& AListe, int AIndex1, int AIndex2) {
    return AListe.CompareStrings(AListe.FLignes[AIndex1].Texte, AListe.FLignes[AIndex2].Texte);
  });
}

void TStringList::CustomSort(const TStringListSortCompare& ACompare) {
  // A sorted list is left alone, since another order would mislead Find. SetSorted and
  // SetCaseSensitive have to allow for this test.
  if (FSorted || Count() <= 1) return;
  Changing();
  TrierRapide(0, Count() - 1, ACompare);
  Changed();
}

// The class library's quicksort, so that equal lines end in the same order
// as there. It recurses into the smaller part only, which bounds the depth
// without changing the result: each part is sorted on its own.
void TStringList::TrierRapide(int AGauche, int ADroite, const TStringListSortCompare& ACompare) {
  while (AGauche < ADroite) {
    int i = AGauche;
    int j = ADroite;
    int pivot = AGauche + (ADroite - AGauche) / 2;
    do {
      // The bounds only matter to a comparison that contradicts itself.
      while (i < ADroite && ACompare(*this, i, pivot) < 0) ++i;
      while (j > AGauche && ACompare(*this, j, pivot) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(FLignes[i], FLignes[j]);
        // The pivot is an index, because ACompare reads lines by index, so it must follow its line
        // through the swap: with i = pivot = 2 and j = 5, the pivot line is now at 5.
        if (pivot == i) {
          pivot = j;
        } else if (pivot == j) {
          pivot = i;
        }
        // Both bounds step past the pair, so the loop ends with j below i; a line left between
        // them is already in its place.
        ++i;
        --j;
      }
    } while (i <= j);
    // Left part [AGauche, j], right part [i, ADroite].
    if (j - AGauche < ADroite - i) {
      if (AGauche < j) TrierRapide(AGauche, j, ACompare);
      AGauche = i;
    } else {
      if (i < ADroite) TrierRapide(i, ADroite, ACompare);
      ADroite = j;
    }
  }
}

void TStringList::SetSorted(bool AValue) {
  if (FSorted == AValue) return;
  // Sorts while FSorted is still false, as CustomSort does nothing once it is true. Turning the
  // flag off leaves the lines in their present order.
  if (AValue) Sort();
  FSorted = AValue;
}

void TStringList::SetCaseSensitive(bool AValue) {
  if (FCaseSensitive == AValue) return;
  FCaseSensitive = AValue;
  if (FSorted) {
    // The order depends on the case rule, so the lines are sorted again. The flag is lowered
    // first; otherwise SetSorted would return at once.
    FSorted = false;
    SetSorted(true);
  }
}

// Text forms

String TStringList::Text() const {
  // The length is summed first so that the text is allocated once. The last line gets its break
  // too: a and b give "a\r\nb\r\n".
  size_t longueur = 0;
  for (const TLigne& ligne : FLignes) longueur += ligne.Texte.size() + kSautLigne.size();
  String texte;
  texte.reserve(longueur);
  for (const TLigne& ligne : FLignes) {
    texte.append(ligne.Texte);
    texte.append(kSautLigne);
  }
  return texte;
}

void TStringList::SetText(StringView AValue) {
  const String texte(AValue);  // AValue may view one of the lines cleared below
  EnMiseAJour(*this, [&] {
    Clear();
    size_t i = 0;
    // CR, LF and CR LF each end one line, and a final break opens no further line: "a\r\n" gives
    // one line, "a\n\nb" gives three, the second empty.
    while (i < texte.size()) {
      const size_t debut = i;
      while (i < texte.size() && texte[i] != u'\r' && texte[i] != u'\n') ++i;
      Add(texte.substr(debut, i - debut));
      if (i < texte.size() && texte[i] == u'\r') ++i;
      if (i < texte.size() && texte[i] == u'\n') ++i;
    }
  });
}

String TStringList::TexteDelimite(char16_t ADelimiteur, char16_t AGuillemet, bool AStrict) const {
  // A single empty line would give an empty text, the same as an empty list; a pair of quotes
  // keeps the two apart when read back.
  if (Count() == 1 && FLignes[0].Texte.empty()) return String(2, AGuillemet);
  String texte;
  for (size_t n = 0; n < FLignes.size(); ++n) {
    if (n > 0) texte.push_back(ADelimiteur);
    const String& ligne = FLignes[n].Texte;
    bool aProteger = false;
    for (char16_t c : ligne) {
      // Quotes only the lines that would be split or altered when read back. With the comma
      // settings, the lines a b and c give "a b",c.
      if (c == AGuillemet || c == ADelimiteur || (!AStrict && EstBlancOuControle(c))) {
        aProteger = true;
        break;
      }
    }
    if (aProteger) {
      AjouterEntreGuillemets(texte, ligne, AGuillemet);
    } else {
      texte.append(ligne);
    }
  }
  return texte;
}

void TStringList::AffecterTexteDelimite(StringView AValue, char16_t ADelimiteur, char16_t AGuillemet, bool AStrict) {
  const String texte(AValue);  // AValue may view one of the lines cleared below
  EnMiseAJour(*this, [&] {
    Clear();
    const size_t fin = texte.size();
    size_t p = 0;
    auto sauterBlancs = [&] {
      if (!AStrict) {
        while (p < fin && EstBlancOuControle(texte[p])) ++p;
      }
    };
    sauterBlancs();
    while (p < fin) {
      if (texte[p] == AGuillemet) {
        Add(ExtraireEntreGuillemets(texte, p, AGuillemet));
      } else {
        const size_t debut = p;
        while (p < fin && texte[p] != ADelimiteur && (AStrict || !EstBlancOuControle(texte[p]))) ++p;
        Add(texte.substr(debut, p - debut));
      }
      // When not strict, blanks alone also separate: "a b,c" gives three lines.
      sauterBlancs();
      if (p < fin && texte[p] == ADelimiteur) {
        // A delimiter at the very end announces one more, empty line, which the loop would leave
        // without adding: "a," gives a and an empty line.
        if (p + 1 == fin) Add(String());
        ++p;
        sauterBlancs();
      }
    }
  });
}

String TStringList::DelimitedText() const { return TexteDelimite(FDelimiter, FQuoteChar, FStrictDelimiter); }

void TStringList::SetDelimitedText(StringView AValue) {
  AffecterTexteDelimite(AValue, FDelimiter, FQuoteChar, FStrictDelimiter);
}

// Comma, double quote and not strict, whatever the delimiter properties of the list say.
String TStringList::CommaText() const { return TexteDelimite(u',', u'"', false); }

void TStringList::SetCommaText(StringView AValue) { AffecterTexteDelimite(AValue, u',', u'"', false); }

// Names and values

String TStringList::Names(int AIndex) const {
  const String& ligne = Strings(AIndex);
  const size_t separateur = ligne.find(FSeparateurNomValeur);
  // The first separator counts: with "=", the line a=b=c has the name a and the value b=c. A line
  // without one has no name.
  return separateur == String::npos ? String() : ligne.substr(0, separateur);
}

int TStringList::IndexOfName(StringView AName) const {
  for (int i = 0; i < Count(); ++i) {
    const StringView ligne = FLignes[i].Texte;
    const size_t separateur = ligne.find(FSeparateurNomValeur);
    // Lines without a separator are passed over, even when their whole text equals AName. The scan
    // is linear in a sorted list too, its order being that of whole lines.
    if (separateur != StringView::npos && CompareStrings(ligne.substr(0, separateur), AName) == 0) return i;
  }
  return -1;
}

String TStringList::Values(StringView AName) const {
  const int index = IndexOfName(AName);
  // An empty result means either that the name is absent or that its value is empty; IndexOfName
  // tells them apart.
  return index < 0 ? String() : ValueFromIndex(index);
}

void TStringList::SetValues(StringView AName, StringView AValue) {
  int index = IndexOfName(AName);
  if (!AValue.empty()) {
    // Built before the list changes, since AName and AValue may view one of its lines.
    String ligne(AName);
    ligne.push_back(FSeparateurNomValeur);
    ligne.append(AValue);
    if (index < 0) index = Add(String());
    SetStrings(index, ligne);
  } else if (index >= 0) {
    // Giving an empty value removes the line of that name; when there is none, nothing happens.
    Delete(index);
  }
}

String TStringList::ValueFromIndex(int AIndex) const {
  // A negative index gives an empty text, while one past the end raises through Strings.
  if (AIndex < 0) return String();
  const String& ligne = Strings(AIndex);
  const size_t separateur = ligne.find(FSeparateurNomValeur);
  return separateur == String::npos ? String() : ligne.substr(separateur + 1);
}

void TStringList::SetValueFromIndex(int AIndex, StringView AValue) {
  if (!AValue.empty()) {
    String valeur(AValue);  // AValue may view the line replaced below
    if (AIndex < 0) AIndex = Add(String());
    // Keeps the name and replaces all that follows the first separator: a=b=c given x becomes a=x.
    // A line just added has no name and becomes =x.
    String ligne = Names(AIndex);
    ligne.push_back(FSeparateurNomValeur);
    ligne.append(valeur);
    SetStrings(AIndex, ligne);
  } else if (AIndex >= 0) {
    Delete(AIndex);
  }
}

// Streams and files

void TStringList::SetDefaultEncoding(const TEncoding* AValue) {
  // Null stands for TEncoding::Default().
  FEncodageParDefaut.Affecter(AValue ? AValue : TEncoding::Default());
}

void TStringList::LoadFromStream(TStream& AStream) { LoadFromStream(AStream, nullptr); }

void TStringList::LoadFromStream(TStream& AStream, const TEncoding* AEncoding) {
  EnMiseAJour(*this, [&] {
    // Reads from the current position, not from the start; a position past the end counts as
    // nothing left. All the bytes are read before SetText clears the lines, so a failing read
    // leaves them as they were.
    const int64_t reste = AStream.GetSize() - AStream.GetPosition();
    std::vector<uint8_t> octets(static_cast<size_t>(reste > 0 ? reste : 0));
    // Shortened to what Read returned, so that no unfilled byte is decoded.
    if (!octets.empty()) octets.resize(static_cast<size_t>(AStream.Read(octets.data(), reste)));
    const TEncoding* encodage = AEncoding;
    // encodage goes in as the caller's choice, possibly null, and what comes back is kept for
    // later saves; the first preambule bytes are left out of the decoding.
    const int preambule = TEncoding::GetBufferEncoding(octets, encodage, DefaultEncoding());
    FEncodage.Affecter(encodage);
    SetText(Encoding()->GetString(octets, preambule, octets.size() - preambule));
  });
}

void TStringList::LoadFromFile(const String& AFileName) { LoadFromFile(AFileName, nullptr); }

void TStringList::LoadFromFile(const String& AFileName, const TEncoding* AEncoding) {
  // While the file is being read, others may read it but not write to it.
  TFileStream flux(AFileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(flux, AEncoding);
}

void TStringList::SaveToStream(TStream& AStream) { SaveToStream(AStream, Encoding()); }

void TStringList::SaveToStream(TStream& AStream, const TEncoding* AEncoding) {
  // A null encoding falls back on the default one.
  const TEncoding* encodage = AEncoding ? AEncoding : DefaultEncoding();
  const std::vector<uint8_t> octets = encodage->GetBytes(Text());
  if (FEcrireBOM) {
    const std::vector<uint8_t> preambule = encodage->GetPreamble();
    AStream.WriteBuffer(preambule.data(), static_cast<int64_t>(preambule.size()));
  }
  AStream.WriteBuffer(octets.data(), static_cast<int64_t>(octets.size()));
}

void TStringList::SaveToFile(const String& AFileName) { SaveToFile(AFileName, Encoding()); }

void TStringList::SaveToFile(const String& AFileName, const TEncoding* AEncoding) {
  // The content is complete in memory before the file is touched, so a failure while encoding
  // leaves an existing file as it was.
  TMemoryStream contenu;
  SaveToStream(contenu, AEncoding);
  try {
    platform::RemplacerFichier(StringVersUtf8(AFileName), contenu.Memory(), contenu.GetSize());
  } catch (const platform::ErreurPlateforme& e) {
    // Callers get the list's usual kind of exception, with the file name and the system's message,
    // instead of the platform layer's.
    throw EFCreateError(
        Format(Flux_RS_CreationFichierImpossible, AFileName, MessageSystemeErreur(e.Code())));
  }
}

// Notifications

void TStringList::BeginUpdate() {
  // Called before the level goes up, as Changing is silent at any level but 0. Nested updates
  // therefore notify once, at the outermost.
  if (FNiveauMiseAJour == 0) Changing();
  ++FNiveauMiseAJour;
}

void TStringList::EndUpdate() {
  // Lowered first, so that the outermost call finds level 0 and notifies. Each call must answer
  // one BeginUpdate: a level below 0 would silence the notifications too.
  --FNiveauMiseAJour;
  if (FNiveauMiseAJour == 0) Changed();
}

void TStringList::Changing() {
  if (FNiveauMiseAJour == 0 && OnChanging) OnChanging(*this);
}

void TStringList::Changed() {
  if (FNiveauMiseAJour == 0 && OnChange) OnChange(*this);
}

}  // namespace ql
