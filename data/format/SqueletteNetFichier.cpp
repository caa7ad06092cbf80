/*
 * Maps a file into elements with offsets and sizes, then copies selected elements byte for byte
 * into another file. ConstruireSqueletteNetFichier drives the formatter through the header, the
 * data blocks and the commands; the builder records what is found as elements and seeks past it,
 * and the loop then notes that position as the next tag's start. CopierElementsSqueletteNetFichier
 * rewrites the headers from the recorded values and takes the elements' bytes from the source by
 * offset, so the source must not change between the two calls.
 */
#include "data/format/SqueletteNetFichier.h"

#include <set>

#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"

namespace ql {

namespace {

constexpr char16_t kNomElementParametres[] = u"PARAMETRES";
constexpr char16_t kNomElementCommandes[] = u"COMMANDES";

// The write mode byte of the secret block a copy writes.
constexpr uint8_t kModeEcritureSecretCopieSquelette = 2;

// An empty set keeps every kind, the two headers included, so a copy called with {} writes a whole
// file.
bool GenreSqueletteRetenu(TypeGenresElementSquelette AGenres, TypeGenreElementSquelette AGenre) {
  return AGenres.EstVide() || AGenres.Contient(AGenre);
}

// Copies ATaille bytes from ASource's position to ADestination's; a copy that
// falls short raises EExceptionEcritureFichier "Taille écrite non valide".
void CopierOctetsElementSquelette(TStream& ASource, TStream& ADestination, int64_t ATaille) {
  // An empty element writes nothing and leaves both streams where they are.
  if (ATaille <= 0) return;
  try {
    ADestination.CopyFrom(ASource, ATaille);
  } catch (const EStreamError&) {
    throw EExceptionEcritureFichier(Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
  }
}

}  // namespace

// ---- TElementSquelette

TElementSquelette::TElementSquelette(String ANom, TypeGenreElementSquelette AGenre, int64_t ADebut, int64_t ATaille,
                                     IPtr<IDecoupeurDonneesBrutes> ADecoupeur, TStream* AFlux)
    : FDebut(ADebut),
      FTaille(ATaille),
      FNom(std::move(ANom)),
      FGenre(AGenre),
      FDecoupeurDonneesBrutes(std::move(ADecoupeur)) {
  // The journal element is created with a null stream, so it is never cut: its size still grows as
  // later commands are found, and its mode stays MD_Statique.
  if (FDecoupeurDonneesBrutes && AFlux != nullptr) Decouper(*AFlux);
}

void TElementSquelette::Decouper(TStream& AFlux) {
  // The element lies within the stream: its blocks' sizes were checked
  // against what remains before it was created.
  std::vector<uint8_t> octets(static_cast<size_t>(FTaille));
  const int64_t position = AFlux.GetPosition();
  try {
    AFlux.SetPosition(FDebut);
    AFlux.ReadBuffer(octets.data(), FTaille);
  } catch (...) {
    // A failed read puts the stream back before the exception leaves the constructor, so no
    // half-described element is added.
    AFlux.SetPosition(position);
    throw;
  }
  AFlux.SetPosition(position);
  FModeDecoupage = FDecoupeurDonneesBrutes->GetModeDecoupage(FGenre, FNom);
  FDecoupeurDonneesBrutes->GetInfosDonneesBrutes(FInfosDonneesBrute, FGenre, FNom, FDebut, octets);
  // Only this mode hands the descriptions back to the cutter for a second pass; in the others the
  // list stays as GetInfosDonneesBrutes filled it.
  if (FModeDecoupage == MD_FonctionInfosClient)
    FDecoupeurDonneesBrutes->RendreInfosDonneesBrutes(FGenre, FNom, FInfosDonneesBrute);
}

// ---- TSqueletteNetFichier

int32_t TSqueletteNetFichier::GetNombreElements(TypeGenresElementSquelette AGenres) const {
  int32_t nombre = 0;
  for (const auto& element : FElementsSquelette)
    if (GenreSqueletteRetenu(AGenres, element->GetGenre())) ++nombre;
  return nombre;
}

// Elements keep the order in which they were found, which is also the order in which the copy
// writes them.
void TSqueletteNetFichier::AjouterElement(std::unique_ptr<TElementSquelette> AElement) {
  FElementsSquelette.push_back(std::move(AElement));
}

TElementSquelette& TSqueletteNetFichier::GetElement(int32_t AIndice) const {
  if (AIndice < 0 || static_cast<size_t>(AIndice) >= FElementsSquelette.size())
    throw ERangeError(Format(TextesBibliotheque_RS_IndexHorsLimites, AIndice));
  return *FElementsSquelette[static_cast<size_t>(AIndice)];
}

// ---- TConstructeurSquelette

TConstructeurSquelette::TConstructeurSquelette(TSqueletteNetFichier& ASquelette,
                                               IPtr<IDecoupeurDonneesBrutes> ADecoupeur)
    : FSquelette(ASquelette), FDecoupeurDonneesBrutes(std::move(ADecoupeur)) {
  // Set before the walk begins; without a cutter the size stays 0.
  if (FDecoupeurDonneesBrutes) FSquelette.FTailleEmpreinte = FDecoupeurDonneesBrutes->GetTailleEmpreinte();
}

void TConstructeurSquelette::GererEnteteFichier(const TypeEnteteNetFichier& AEnteteFichier, bool AGestionEnteteNetBase,
                                                const TypeEnteteNetBase& AEnteteNetBase,
                                                const IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret,
                                                uint8_t AProduitEcrivain, uint8_t ATypeLogicielEcrivain,
                                                uint8_t APaysDistribution, const TypeVersion& AVersion) {
  FSquelette.FEnteteNetFichier = AEnteteFichier;
  FSquelette.FGestionEnteteNetBase = AGestionEnteteNetBase;
  FSquelette.FEnteteNetBase = AEnteteNetBase;
  // May be null, in which case the copy makes a new secret.
  FSquelette.FGestionSecretChiffrement = AGestionSecret;
  FSquelette.FProduitEcrivain = AProduitEcrivain;
  FSquelette.FTypeLogicielEcrivain = ATypeLogicielEcrivain;
  FSquelette.FPaysDistribution = APaysDistribution;
  FSquelette.FVersionBase = AVersion;
}

void TConstructeurSquelette::GererParametresBase(IFormatter& AFormateur, int64_t ADebut, int64_t ATailleEntete,
                                                 int64_t ATailleDonnees) {
  TStream& flux = *AFormateur.GetFlux();
  FSquelette.AjouterElement(std::make_unique<TElementSquelette>(
      kNomElementParametres, GES_ParametresBase, ADebut, ATailleEntete + ATailleDonnees, FDecoupeurDonneesBrutes, &flux));
  // Cutting put the stream back where it was, so the move past the block is made here. With ADebut
  // 40, 6 header bytes and 100 of payload, the element spans 106 bytes and the stream goes to 146.
  flux.SetPosition(ADebut + ATailleEntete + ATailleDonnees);
}

void TConstructeurSquelette::GererNetDonnee(IFormatter& AFormateur, const String& ANom, int64_t APositionApresTaille,
                                            int64_t /*ATailleEntete*/, int64_t ATailleDonnees) {
  TStream& flux = *AFormateur.GetFlux();
  // Measured from the tag, the span takes in whatever precedes the payload, so the header size is
  // not needed. A tag at 200 and 70 payload bytes starting at 230 give an end of 300 and a span of
  // 100.
  const int64_t fin = APositionApresTaille + ATailleDonnees;
  FSquelette.AjouterElement(std::make_unique<TElementSquelette>(ANom, GES_NetDonnee, FPositionSignature,
                                                                fin - FPositionSignature, FDecoupeurDonneesBrutes, &flux));
  flux.SetPosition(fin);
}

void TConstructeurSquelette::GererCommande(IFormatter& AFormateur, int64_t APositionApresMarque, int64_t ATailleEntete,
                                           int64_t ATailleDonnees) {
  const int64_t fin = APositionApresMarque + ATailleEntete + ATailleDonnees;
  if (FElementCommandes == nullptr) {
    auto element = std::make_unique<TElementSquelette>(kNomElementCommandes, GES_Commandes, FPositionSignature,
                                                       fin - FPositionSignature, FDecoupeurDonneesBrutes, nullptr);
    // The skeleton owns the element through a unique_ptr, so this pointer stays valid when its
    // vector grows.
    FElementCommandes = element.get();
    FSquelette.AjouterElement(std::move(element));
  } else {
    // The start never moves, only the end. A first command from 500 to 540 gives 40 bytes; a
    // second one ending at 600 makes it 100.
    FElementCommandes->SetTaille(fin - FElementCommandes->GetDebut());
  }
  AFormateur.GetFlux()->SetPosition(fin);
}

// ---- The formatter's operations

std::unique_ptr<TSqueletteNetFichier> ConstruireSqueletteNetFichier(TNetDatabaseFormatter& AFormateur,
                                                                    IDecoupeurDonneesBrutes* ADecoupeur) {
  TStream& flux = *AFormateur.GetFlux();
  const int64_t position = flux.GetPosition();
  auto squelette = std::make_unique<TSqueletteNetFichier>();
  TConstructeurSquelette constructeur(*squelette, IPtr<IDecoupeurDonneesBrutes>(ADecoupeur));
  try {
    flux.SetPosition(0);
    // With a builder the reads only record the blocks and answer nil; a
    // damaged block raises.
    static_cast<void>(AFormateur.LireEnteteSquelette(0, &constructeur, false));
    // Must be set before the first block is handled: GererNetDonnee and GererCommande take the
    // element's start from it.
    constructeur.SetPositionSignature(flux.GetPosition());
    TCustomNetDonnee* item = nullptr;
    while (AFormateur.BlocDonneesSuivant()) {
      static_cast<void>(AFormateur.LireBlocDonneesSquelette(item, &constructeur));
      constructeur.SetPositionSignature(flux.GetPosition());
    }
    IPtr<TCommandeModification> commande;
    // The position noted after the last data block, or after the header if there was none, serves
    // as the first command's tag position.
    while (AFormateur.BlocCommandeSuivant()) {
      static_cast<void>(AFormateur.LireBlocCommandeSquelette(commande, &constructeur));
      constructeur.SetPositionSignature(flux.GetPosition());
    }
  } catch (...) {
    flux.SetPosition(position);
    throw;
  }
  flux.SetPosition(position);
  return squelette;
}

void CopierElementsSqueletteNetFichier(TNetDatabaseFormatter& ASource, const TSqueletteNetFichier& ASquelette,
                                       IFormatter& ADestination, const std::vector<String>& AExclus,
                                       TypeGenresElementSquelette AGenres) {
  // As a set, a name given twice counts once; the blocks themselves are counted below, one by one.
  const std::set<String> exclus(AExclus.begin(), AExclus.end());
  auto estExclu = [&](const TElementSquelette& AElement) {
    // Only data blocks can be excluded by name: "PARAMETRES" or "COMMANDES" in the list removes
    // nothing, those elements being chosen by kind.
    return AElement.GetGenre() == GES_NetDonnee && exclus.count(AElement.GetNom()) != 0;
  };
  TStream& source = *ASource.GetFlux();
  TStream& destination = *ADestination.GetFlux();
  // Only the source's position is restored. The destination is written from where it stands and,
  // on failure, keeps what was already written.
  const int64_t position = source.GetPosition();
  try {
    if (GenreSqueletteRetenu(AGenres, GES_EnteteNetFichier)) {
      // The layout written below is the current one, whatever the
      // sub-version read: the copy says so.
      ADestination.EcrireWord(ASquelette.GetEnteteNetFichier().Signature);
      ADestination.EcrireByte(kVersionFichierNetBase);
      ADestination.EcrireByte(kSousVersionFichierNetBase);
      ADestination.EcrireInteger(ASquelette.GetProduitEcrivain());
      ADestination.EcrireInteger(ASquelette.GetTypeLogicielEcrivain());
      ADestination.EcrireInteger(ASquelette.GetPaysDistribution());
      ASquelette.GetVersionBase().Serialiser(ADestination);
    }
    if (GenreSqueletteRetenu(AGenres, GES_EnteteNetBase) && ASquelette.GetGestionEnteteNetBase()) {
      // Only the excluded names that are data blocks of the file lower the
      // count, so that the copy always reads back.
      int32_t retires = 0;
      for (int32_t i = 0; i < ASquelette.GetNombreElements(); ++i)
        if (estExclu(ASquelette.GetElement(i))) ++retires;
      TypeEnteteNetBase entete = ASquelette.GetEnteteNetBase();
      // With 5 data blocks and three excluded names, one of them absent from the file and the
      // others matching one block each, the count written is 3.
      entete.NombreNetDonnees = ASquelette.GetNombreElements({GES_NetDonnee}) - retires;
      // The structure goes out as it lies in memory, so its layout is the file's: changing a field
      // changes the format.
      ADestination.EcrireBuffer(&entete, sizeof entete);
      const auto& canary = TNetDatabaseFormatter::Canary();
      ADestination.EcrireBuffer(canary.data(), static_cast<int64_t>(canary.size()));
      IPtr<IGestionSecretChiffrementSymetrique> secret = ASquelette.GetGestionSecretChiffrement();
      // The elements are copied without being decoded, so the source's own secret goes with them;
      // a new one is made only when the source has none.
      if (!secret) secret = NouveauSecretNetBase(ASource.GetSourceSecret(), canary);
      ADestination.EcrireBytes(BlocSecretNetBase(*secret, 0, kModeEcritureSecretCopieSquelette, 0));
    }
    for (int32_t i = 0; i < ASquelette.GetNombreElements(); ++i) {
      const TElementSquelette& element = ASquelette.GetElement(i);
      // The same exclusion test as for the count above, so that the blocks left out by name are
      // exactly those deducted.
      if (!GenreSqueletteRetenu(AGenres, element.GetGenre()) || estExclu(element)) continue;
      // Each element is reached by its own offset, since skipped ones leave gaps in the source;
      // the destination receives them end to end.
      source.SetPosition(element.GetDebut());
      CopierOctetsElementSquelette(source, destination, element.GetTaille());
    }
  } catch (...) {
    source.SetPosition(position);
    throw;
  }
  source.SetPosition(position);
}

}  // namespace ql
