/*
 * Reads and writes the blocks of a NetBase file: header, parameters, data blocks, then appended
 * commands. A read must follow that order, because LireEnteteFichier fills the fields later steps
 * rely on: the announced block count is compared with FTablesLues when the data blocks end, and
 * FFinJournal records where the complete commands stop. The plain read methods call their skeleton
 * variants without a builder, so mapping a file and loading it share one parser. Writing always
 * produces the newest sub-version, while reading also accepts the older ones.
 */
#include "data/format/NetDatabaseFormatter.h"

#include <cstring>
#include <string_view>

#include "data/format/SqueletteNetFichier.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/application/Type_GenreApplicationQuorlane.h"
#include "framework/application/Type_PaysDistribution.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/serialisation/xml/FSFichierCommandes.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

// A tag is stored as a 4-byte length followed by its characters, so "DATA" takes 8 bytes and "CMD"
// 7. The write methods spell the first two again as string literals, which must stay equal to
// these.
constexpr std::string_view kMarqueParametresNet = "PARAM";
constexpr std::string_view kMarqueDonneesNet = "DATA";
constexpr std::string_view kMarqueCommandeNetBase = "CMD";

// The parts of a data version beyond which a header is implausible.
constexpr uint32_t kVersionMajeureMaxNet = 2100;
constexpr uint32_t kVersionMineureMaxNet = 9;
constexpr uint32_t kVersionCorrectiveMaxNet = 40;

constexpr int32_t kProduitEcrivainMaxNet = 255;
// One length byte and up to 255 characters: whatever the length byte holds, the text stays inside
// the block.
constexpr size_t kTailleBlocProduitAncien = 256;
constexpr size_t kTailleEnteteSousVersion1 = 44;

// The old product signatures and the product codes they give.
struct TProduitAncienNet {
  std::string_view Signature;
  uint8_t Code;
};
constexpr TProduitAncienNet kProduitsAnciensNet[] = {
    {"ZTB", 2}, {"Scrivane", 3}, {"VELMORA", 4}, {"DuruvivurezAVUvav", 6}, {"RIZADIVEVADAZEZOR", 6}};

// An unknown signature gives 0 instead of an error, so the header read goes on.
uint8_t CodeProduitAncienNet(std::string_view ASignature) {
  const String signature = Latin1VersString(ASignature);
  for (const TProduitAncienNet& produit : kProduitsAnciensNet)
    if (MemeTexte(signature, Latin1VersString(produit.Signature))) return produit.Code;
  return 0;
}

// The default secret of sub-versions 0 to 4: its setting (hex), or the built-in one,
// as two halves.
void SecretParDefautNetBase(std::vector<uint8_t>& APartie1, std::vector<uint8_t>& APartie2) {
  static constexpr char16_t kSecretIntegreNetBase[] =
      u"5d1f8a3c9e2b47d6a0c4e81b3f7d29a6c8e05b1d4a7f92e3b6c0d58a1e4f7b29";
  const String& reglage = OptionsLibrairies().netbase.SecretAnciensFichiers;
  std::vector<uint8_t> octets;
  if (!TryHexaEnTableauOctets(reglage.empty() ? StringView(kSecretIntegreNetBase) : StringView(reglage), octets))
    octets.clear();
  // With an odd number of bytes the second half takes the extra one: 5 bytes split into 2 and 3.
  const auto milieu = octets.begin() + static_cast<std::ptrdiff_t>(octets.size() / 2);
  APartie1.assign(octets.begin(), milieu);
  APartie2.assign(milieu, octets.end());
}

[[noreturn]] void LeverErreurLectureNet() {
  throw ERangeError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}

}  // namespace

// Stores the identifier as a short string: its length in byte 0, the characters from byte 1. "AB"
// becomes 2, 'A', 'B', then zeros. Text that is too long is cut, and a character above 0xFF
// becomes '?'. The initial fill matters because the whole array is written to the file.
void TypeEnteteNetBase::SetIdentifiant(StringView AIdentifiant) {
  IdentifiantBase.fill(0);
  const size_t longueur = std::min<size_t>(AIdentifiant.size(), kLongueurMaxIdentifiantBase);
  IdentifiantBase[0] = static_cast<uint8_t>(longueur);
  for (size_t i = 0; i < longueur; ++i)
    IdentifiantBase[i + 1] = AIdentifiant[i] <= 0xFF ? static_cast<uint8_t>(AIdentifiant[i]) : uint8_t{'?'};
}

String TypeEnteteNetBase::GetIdentifiant() const {
  // The length byte may come straight from a file, so it is bounded before it is used to index the
  // array.
  const size_t longueur = std::min<size_t>(IdentifiantBase[0], kLongueurMaxIdentifiantBase);
  String identifiant(longueur, u'\0');
  for (size_t i = 0; i < longueur; ++i) identifiant[i] = IdentifiantBase[i + 1];
  return identifiant;
}

String TResultatFinJournal::GetTexte() {
  return Format(NetDatabaseFormatter_RS_FinJournal_DD, FFin.LongueurQueue, FFin.FinDernierBlocComplet);
}

TNetDatabaseFormatter::TNetDatabaseFormatter(const TClasseNetFormatter& AClasse, IFormatter& AFormateur,
                                             IFichierNetBase* AFichier, IPtr<IInterface> ASource)
    : TImplemente(AFormateur, AFichier, std::move(ASource)), FClasse(AClasse) {}

// These bytes are part of the file format: EcrireEntete writes them just before the secret block,
// and a read of a sub-version above 5 requires them unchanged. Altering one would make existing
// files of those sub-versions unreadable.
const std::array<uint8_t, 16>& TNetDatabaseFormatter::Canary() {
  static const std::array<uint8_t, 16> canary = {0x3c, 0x7a, 0x91, 0x5e, 0x0d, 0x42, 0xb8, 0x4f,
                                                 0xa6, 0x13, 0xe2, 0x79, 0xc5, 0x28, 0x6b, 0xd0};
  return canary;
}

// None when the formatter works without a file object; callers must test the result.
IBaseNetFormatter* TNetDatabaseFormatter::BaseNet() const {
  return GetFichier() != nullptr ? GetFichier()->GetBaseNetFormatter() : nullptr;
}

void TNetDatabaseFormatter::LeverLectureNet(const String& AMessage) const {
  throw EExceptionLectureStream(Creer<TErreur>(AMessage));
}

// Consumes the tag when it is there, else puts the stream back where it was, so a caller may go on
// to try something else. The length is compared before the characters are read, which keeps the
// read within the 8-byte buffer; a longer tag would never match.
bool TNetDatabaseFormatter::TesterMarqueNet(std::string_view ATag) {
  TStream& flux = *GetFlux();
  const int64_t depart = flux.GetPosition();
  int32_t longueur = 0;
  char octets[8];
  const bool trouve = ATag.size() <= sizeof octets && flux.Read(&longueur, sizeof longueur) == sizeof longueur &&
                      longueur == static_cast<int32_t>(ATag.size()) &&
                      flux.Read(octets, longueur) == longueur && std::string_view(octets, ATag.size()) == ATag;
  if (!trouve) flux.SetPosition(depart);
  return trouve;
}

// Sub-versions 0 to 2 start with a 256-byte product signature, then the data version as four
// 32-bit numbers.
void TNetDatabaseFormatter::LireBlocProduitAncien() {
  std::array<uint8_t, kTailleBlocProduitAncien> signature{};
  LireBuffer(signature.data(), signature.size());
  FProduitEcrivain =
      CodeProduitAncienNet(std::string_view(reinterpret_cast<const char*>(signature.data()) + 1, signature[0]));
  std::vector<uint32_t> numeros(4);
  for (uint32_t& numero : numeros) numero = LireLongWord();
  FVersionDonnees = TypeVersion::Create(std::move(numeros));
}

// Parses everything from the signature to the secret, starting at the current position, and keeps
// the outcome in fields without handing anything to the database object. That lets VerifierEntete
// use it as well as the real read. The layout depends on the sub-version: an old product block up
// to 2, separate ordinals and a serialised version from 3.
void TNetDatabaseFormatter::LireEnteteFichier(uint8_t AGenreEntete) {
  auto lireOrdinal = [this](int32_t AMax) {
    const int32_t ordinal = LireInteger();
    // Checked before the narrowing to a byte: 256 would otherwise pass as 0.
    if (ordinal < 0 || ordinal > AMax) LeverErreurLectureNet();
    return static_cast<uint8_t>(ordinal);
  };
  FSignature = LireWord();  // it chose the class: not checked again
  const uint8_t version = LireByte();
  FSousVersion = LireByte();
  // A sub-version newer than the one written here has an unknown layout, so nothing after it can
  // be interpreted.
  if (version != kVersionFichierNetBase || FSousVersion > kSousVersionFichierNetBase)
    LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_SignatureInconnue));

  // Defaults for what the older layouts do not hold: the software kind and the country, for
  // instance, are only stored from sub-version 4. They also clear what an earlier read left in
  // this formatter.
  FEntete = TypeEnteteNetBase();
  FProduitEcrivain = 0;
  FGenreLogicielEcrivain = KAP_Indefini;
  FPaysDistribution = FRANCE;
  FGestionSecret = nullptr;
  if (FSousVersion <= 2) {
    LireBlocProduitAncien();
    if (FSousVersion == 0) {
      FEntete.NombreNetDonnees = LireInteger();
    } else if (FSousVersion == 1) {
      // The count, then the short string, then one padding byte.
      std::array<uint8_t, kTailleEnteteSousVersion1> entete{};
      LireBuffer(entete.data(), entete.size());
      std::memcpy(&FEntete.NombreNetDonnees, entete.data(), sizeof FEntete.NombreNetDonnees);
      std::memcpy(FEntete.IdentifiantBase.data(), entete.data() + sizeof(int32_t), FEntete.IdentifiantBase.size());
    } else {
      // The structure is read as a raw memory image, so its field order, sizes and padding are the
      // file format and cannot be changed freely.
      LireBuffer(&FEntete, sizeof FEntete);
    }
  } else {
    FProduitEcrivain = lireOrdinal(kProduitEcrivainMaxNet);
    if (FSousVersion >= 4) {
      FGenreLogicielEcrivain = lireOrdinal(KAP_ClientEchangeData);
      FPaysDistribution = lireOrdinal(USA);
    }
    FVersionDonnees.Deserialiser(*this);
    LireBuffer(&FEntete, sizeof FEntete);
  }
  if (FSousVersion <= 1) FEntete.Flags = 0;
  if (FSousVersion == 0) FEntete.IdentifiantBase.fill(0);

  // Where the secret comes from also depends on the sub-version: up to 4 the file holds none and
  // the default is used, 5 stores two byte arrays, and later ones a marker followed by a single
  // block.
  if (FSousVersion <= 4) {
    std::vector<uint8_t> partie1, partie2;
    SecretParDefautNetBase(partie1, partie2);
    FGestionSecret = SecretNetBaseDepuisCleHistorique(GetSourceSecret(), std::move(partie1), std::move(partie2), false,
                                                      false, Canary());
  } else if (FSousVersion == 5) {
    // The key and the IV in their obfuscated forms, the key hashed with MD5.
    std::vector<uint8_t> partie1 = LireBytes();
    std::vector<uint8_t> partie2 = LireBytes();
    FGestionSecret = SecretNetBaseDepuisCleHistorique(GetSourceSecret(), std::move(partie1), std::move(partie2), true,
                                                      true, Canary());
  } else {
    std::array<uint8_t, 16> canary{};
    LireBuffer(canary.data(), canary.size());
    // Checked before the block is read: a mismatch means that the bytes that follow cannot be
    // taken for a secret block.
    if (canary != Canary()) LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_CanaryNonVerifie));
    const std::vector<uint8_t> bloc = LireBytes();
    IBaseNetFormatter* base = BaseNet();
    FGestionSecret = SecretNetBaseDepuisBloc(GetSourceSecret(), bloc, AGenreEntete,
                                             base != nullptr ? base->GetFournisseurSecret() : nullptr, Canary());
  }

  // The first and third limits are excluded but the second is included: 2099.9.39 is the highest
  // version accepted, while 2100.0.0, 2099.10.0 and 2099.9.40 are refused.
  if (FVersionDonnees.GetNumeroOuZero(0) >= kVersionMajeureMaxNet ||
      FVersionDonnees.GetNumeroOuZero(1) > kVersionMineureMaxNet ||
      FVersionDonnees.GetNumeroOuZero(2) >= kVersionCorrectiveMaxNet)
    LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_VersionNonRaisonnable));
}

IPtr<IResultat> TNetDatabaseFormatter::LireEntete(uint8_t AGenreEntete) {
  return LireEnteteSquelette(AGenreEntete, nullptr, false);
}

// Resets the block count and the journal end, reads the header, then gives it either to the
// builder or to the database object, never to both. With AEnteteSeul the stream is left just
// before the "PARAM" tag, but the header has already been handed over. Failures are raised; the
// returned result is none.
IPtr<IResultat> TNetDatabaseFormatter::LireEnteteSquelette(uint8_t AGenreEntete, TConstructeurSquelette* AConstructeur,
                                                           bool AEnteteSeul) {
  FTablesLues = 0;
  FFinJournal = TypeFinJournalNetBase();
  LireEnteteFichier(AGenreEntete);
  ApresLectureEntete();
  if (AConstructeur != nullptr) {
    AConstructeur->GererEnteteFichier({FSignature, kVersionFichierNetBase, FSousVersion}, FClasse.GereEnteteBase(),
                                      FEntete, FGestionSecret, FProduitEcrivain, FGenreLogicielEcrivain,
                                      FPaysDistribution, FVersionDonnees);
  } else if (IBaseNetFormatter* base = BaseNet()) {
    TypeEnteteLuNetBase entete;
    entete.IdentifiantBase = FEntete.GetIdentifiant();
    entete.Flags = FEntete.Flags;
    entete.ProduitEcrivain = FProduitEcrivain;
    entete.GenreLogicielEcrivain = FGenreLogicielEcrivain;
    entete.PaysDistribution = FPaysDistribution;
    entete.VersionDonnees = FVersionDonnees;
    entete.GestionSecret = FGestionSecret;
    base->RecevoirEntete(entete);
  }
  if (AEnteteSeul) return nullptr;
  TStream& flux = *GetFlux();
  const int64_t marque = flux.GetPosition();
  if (!TesterMarqueNet(kMarqueParametresNet))
    LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_SignatureParametres));
  const int32_t taille = LireNombreElements(1);
  const int64_t debut = flux.GetPosition();
  // Whoever takes the payload must leave the stream exactly at its end: for 20 bytes starting at
  // 100, at 120. The check below covers all three branches, the builder's included.
  if (AConstructeur != nullptr)
    AConstructeur->GererParametresBase(*this, marque, debut - marque, taille);
  else if (GetFichier() != nullptr)
    GetFichier()->LireParametres(*this);
  else
    flux.SetPosition(debut + taille);
  if (flux.GetPosition() != debut + taille)
    LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_TailleParametres));
  return nullptr;
}

bool TNetDatabaseFormatter::BlocDonneesSuivant() {
  if (TesterMarqueNet(kMarqueDonneesNet)) return true;
  // Any other tag, or the end of the stream, ends the data blocks. The count is compared only
  // then, so a file lacking some of its announced blocks raises instead of passing for a smaller
  // base.
  if (FTablesLues != FEntete.NombreNetDonnees)
    LeverLectureNet(ChargerChaineRessource(NetDatabaseFormatter_RS_NombreTables));
  return false;
}

IPtr<IResultat> TNetDatabaseFormatter::LireBlocDonnees(TCustomNetDonnee*& AItem) {
  return LireBlocDonneesSquelette(AItem, nullptr);
}

IPtr<IResultat> TNetDatabaseFormatter::LireBlocDonneesSquelette(TCustomNetDonnee*& AItem,
                                                                TConstructeurSquelette* AConstructeur) {
  AItem = nullptr;
  TStream& flux = *GetFlux();
  const int64_t apresMarque = flux.GetPosition();
  const String nom = LireString();
  (void)LireString();  // the class name is not compared
  const int32_t taille = LireNombreElements(1);
  const int64_t debut = flux.GetPosition();
  IPtr<IResultat> resultat;
  if (AConstructeur != nullptr) {
    // The tag was consumed before apresMarque, so its 8 bytes are added back to cover the whole
    // block header. With apresMarque at 40 and the payload at 60, that gives 28, and the block
    // starts at 32.
    const int64_t tailleMarque = static_cast<int64_t>(sizeof(int32_t) + kMarqueDonneesNet.size());
    AConstructeur->GererNetDonnee(*this, nom, debut, debut - apresMarque + tailleMarque, taille);
  } else {
    IBaseNetFormatter* base = BaseNet();
    TCustomNetDonnee* item = base != nullptr ? base->TrouverNetDonneeALire(nom) : nullptr;
    // The stored size lets the payload be jumped over without understanding it. The error is
    // returned, not raised, so the caller can go on with the next block.
    if (item == nullptr) {
      flux.SetPosition(debut + taille);
      resultat = Creer<TErreur>(Format(NetDatabaseFormatter_RS_NetDonneeInconnue_S, nom));
    } else {
      try {
        // An item's own reading errors become the result, while other exceptions pass through. The
        // size check below still applies, so an item that stopped partway through its payload
        // raises after all.
        item->Deserialiser(*this, TFSTout::Classe());
      } catch (EExceptionDeserializationNetDonnee& e) {
        resultat = e.GetResultat();
      }
      AItem = item;
    }
  }
  // Skipped and recorded blocks count too, since the header announces the blocks in the file, not
  // the items loaded.
  ++FTablesLues;
  if (flux.GetPosition() != debut + taille)
    LeverLectureNet(Format(NetDatabaseFormatter_RS_TailleNetDonnee_S, nom));
  return resultat;
}

bool TNetDatabaseFormatter::BlocCommandeSuivant() {
  TStream& flux = *GetFlux();
  const int64_t depart = flux.GetPosition();
  const int64_t taille = flux.GetSize();
  bool complet = false;
  if (TesterMarqueNet(kMarqueCommandeNetBase)) {
    // A block whose size or payload runs past the end is a torn append.
    const int64_t apresMarque = flux.GetPosition();
    int32_t tailleBloc = 0;
    // In a 1000-byte file with the tag at 980, the size field starts at 987 and leaves 9 bytes for
    // the payload: a size of 9 is complete, 10 is not. A negative size is not treated as a torn
    // append; the block is left to LireBlocCommande.
    if (flux.Read(&tailleBloc, sizeof tailleBloc) == sizeof tailleBloc)
      complet = tailleBloc < 0 || tailleBloc <= taille - apresMarque - static_cast<int64_t>(sizeof tailleBloc);
    // A complete block is left at its size field, which LireBlocCommandeSquelette reads again; an
    // incomplete one is rewound to before its tag.
    flux.SetPosition(complet ? apresMarque : depart);
  }
  // At a clean end depart equals the stream size, so the tail is 0 and ResultatFinJournal gives
  // none. In the example above it would be 20 bytes from 980.
  if (!complet) FFinJournal = TypeFinJournalNetBase{depart, taille - depart};
  return complet;
}

IPtr<IResultat> TNetDatabaseFormatter::LireBlocCommande(IPtr<TCommandeModification>& ACommande) {
  return LireBlocCommandeSquelette(ACommande, nullptr);
}

IPtr<IResultat> TNetDatabaseFormatter::LireBlocCommandeSquelette(IPtr<TCommandeModification>& ACommande,
                                                                 TConstructeurSquelette* AConstructeur) {
  ACommande = nullptr;
  TStream& flux = *GetFlux();
  const int64_t apresMarque = flux.GetPosition();
  const int32_t taille = LireNombreElements(1);
  const int64_t debut = flux.GetPosition();
  TCommandeModification* commande = nullptr;
  // Keeps the object alive while commande is only a bare pointer to it, until ACommande is set at
  // the end.
  IPtr<IInterface> objet;
  if (AConstructeur != nullptr) {
    AConstructeur->GererCommande(*this, apresMarque, debut - apresMarque, taille);
  } else {
    objet = LireObjet(TFSFichierCommandes::Classe(), TCommandeModification::ClassInfo());
    commande = TranstyperMemorise<TCommandeModification>(objet.Get());
  }
  // Raises when the object read is not a command, or when the payload was not consumed to its
  // exact end. ACommande is then still none.
  if ((AConstructeur == nullptr && commande == nullptr) || flux.GetPosition() != debut + taille)
    LeverLectureNet(Format(NetDatabaseFormatter_RS_LireCommande_S,
                           GetFichier() != nullptr ? GetFichier()->GetNomFichier() : String()));
  ACommande = IPtr<TCommandeModification>(commande);
  return nullptr;
}

std::unique_ptr<TSqueletteNetFichier> TNetDatabaseFormatter::ConstruireSquelette(IDecoupeurDonneesBrutes* ADecoupeur) {
  return ConstruireSqueletteNetFichier(*this, ADecoupeur);
}

void TNetDatabaseFormatter::CopierElements(const TSqueletteNetFichier& ASquelette, IFormatter& ADestination,
                                           const std::vector<String>& AExclus, TypeGenresElementSquelette AGenres) {
  CopierElementsSqueletteNetFichier(*this, ASquelette, ADestination, AExclus, AGenres);
}

IPtr<IResultat> TNetDatabaseFormatter::ResultatFinJournal() const {
  if (FFinJournal.LongueurQueue == 0) return nullptr;
  return Creer<TResultatFinJournal>(FFinJournal);
}

// Writes the fields in the order LireEnteteFichier expects for the newest sub-version, so the two
// must change together. It writes from the current position and does not seek. The fields are
// updated along the way, leaving the formatter in the state it would have after reading this
// header.
IPtr<IResultat> TNetDatabaseFormatter::EcrireEntete(uint8_t AModeEcriture, TDateTime ADateLimite) {
  IBaseNetFormatter* base = BaseNet();
  // Tested before the first byte is written. A base is only reached through the file object, so
  // GetFichier can be used below without another test.
  if (base == nullptr) throw EExceptionEcritureFichier(Creer<TErreur>(ChargerChaineRessource(NetDatabaseFormatter_RS_SansFichier)));
  const bool copie = base->EcritureEnCopie();
  EcrireWord(FClasse.MotSignature());
  EcrireByte(kVersionFichierNetBase);
  EcrireByte(kSousVersionFichierNetBase);
  FSousVersion = kSousVersionFichierNetBase;
  FVersionDonnees = base->GetVersionCourante();
  FProduitEcrivain = base->GetProduitEcrivain();
  // A copy is marked as coming from KAP_Client whatever software writes it, and further down it
  // gets an empty identifier instead of the base's own.
  FGenreLogicielEcrivain = copie ? static_cast<uint8_t>(KAP_Client) : base->GetGenreLogicielEcrivain();
  FPaysDistribution = base->GetPaysDistribution();
  EcrireInteger(FProduitEcrivain);
  EcrireInteger(FGenreLogicielEcrivain);
  EcrireInteger(FPaysDistribution);
  FVersionDonnees.Serialiser(*this);

  FEntete = TypeEnteteNetBase();
  FEntete.NombreNetDonnees = base->GetNombreNetDonneesNommees();
  FEntete.Flags = base->GetDrapeauxEntete();
  FEntete.SetIdentifiant(copie ? String() : base->GetIdentifiantBase());
  EcrireBuffer(&FEntete, sizeof FEntete);
  EcrireBuffer(Canary().data(), static_cast<int64_t>(Canary().size()));

  uint8_t options = copie ? kOptionSecretEcritEnCopie : 0;
  // One particular date serves as a marker for a support base; it is recognised by equality, and
  // any other limit leaves the option unset.
  if (ADateLimite == kDateLimiteMarqueBaseSAV) {
    options |= kOptionSecretBaseSAV;
    base->VerifierDrapeauxEntete();
  }
  IPtr<IGestionSecretChiffrementSymetrique> fournisseur = base->GetFournisseurSecret();
  // A base that supplies no secret manager gets a new one built from the registry's source, so the
  // header always carries a secret block.
  if (!fournisseur) fournisseur = NouveauSecretNetBase(GetSourceSecret(), Canary());
  EcrireBytes(BlocSecretNetBase(*fournisseur, ADateLimite, AModeEcriture, options));

  EcrireString(u"PARAM");
  // The size precedes the payload but is known only once the payload has been written.
  // LireEnteteSquelette checks it even when the payload is empty.
  EcrireAvecTaillePatchee([&] { GetFichier()->EcrireParametres(*this); });
  return nullptr;
}

IPtr<IResultat> TNetDatabaseFormatter::EcrireBlocDonnees(TCustomNetDonnee& AItem) {
  EcrireString(u"DATA");
  EcrireString(AItem.GetNom());
  EcrireString(AItem.ClassName());
  IPtr<IResultat> resultat;
  EcrireAvecTaillePatchee([&] {
    // Caught inside the callback so that the size is still completed around whatever was written,
    // which keeps the block skippable. The errors go back to the caller as a result.
    try {
      AItem.Serialiser(*this, TFSTout::Classe());
    } catch (EExceptionSerializationNetDonnee& e) {
      resultat = e.GetResultat();
    }
  });
  return resultat;
}

IPtr<IResultat> TNetDatabaseFormatter::EcrireBlocCommande(TCommandeModification& ACommande) {
  try {
    // The stream may stand anywhere after a read, and commands must follow one another at the end,
    // where BlocCommandeSuivant looks for them.
    GetFlux()->Seek(0, soEnd);
    EcrireCommande(ACommande);
  } catch (const Exception& e) {
    throw EExceptionEcritureCommande(Creer<TErreur>(e.Message()));
  }
  return nullptr;
}

// Answers with a code instead of raising when the header cannot be read: 1 for success, -5 for an
// expired support base, -1 for any other failure, the same values as the kEnteteNetBase constants.
// The header is read from the start of the stream, whatever the position, which is put back
// afterwards.
int32_t TNetDatabaseFormatter::VerifierEntete(uint8_t AGenreEntete, TypeVersion& AVersion,
                                              IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret) {
  AVersion = TypeVersion();
  AGestionSecret = nullptr;
  TStream& flux = *GetFlux();
  const int64_t position = flux.GetPosition();
  int32_t code = -1;
  try {
    flux.SetPosition(0);
    LireEnteteFichier(AGenreEntete);
    // Given out only after the whole header was read, so both outputs stay empty for the codes -1
    // and -5.
    AVersion = FVersionDonnees;
    AGestionSecret = FGestionSecret;
    code = 1;
  } catch (const EExceptionBaseSAVPerimee&) {
    code = -5;
  } catch (...) {
    code = -1;
  }
  flux.SetPosition(position);
  return code;
}

}  // namespace ql
