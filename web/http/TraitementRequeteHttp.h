// The request handlers of the HTTP server and the dispatcher that maps a
// request to its handler.
//
// TTraitementRequeteHttp carries the checks run before a handler composes
// anything: the allowed caller addresses, the largest request body, and the
// session the request runs under. A handler is not public unless declared
// so: it then runs only when the impersonation object made the session the
// request names current, and the handler accepts that session
// (AccepterSessionCourante, asked while it is current); otherwise the
// request is refused (403) and the handler never runs.
//
// TAiguilleurHttp keeps, for each kind of request, the URL links (keys
// normalised once), the filters in registration order and a default
// handler; it owns them all. Filled before the server starts; everything
// here runs on the main thread. Each change of its routes, filters or
// default handlers empties the responses its servers keep
// (TReponsesGardeesHttp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "comm/http/SecretsHttp.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/reseau/AdresseIp.h"
#include "web/http/EchangeConnexionHttp.h"
#include "web/http/I_ImpersonnalisationUtilisateur.h"
#include "web/http/Type_GenreRequeteHttp.h"

namespace ql {

class TReponsesGardeesHttp;

// Whether a query parameter's value is a secret and must be written
// kValeurMasqueeHttp, as the credential headers are: its name, decoded and in
// any case, holds "secret", "password", "passwd", "motdepasse", "token",
// "jeton", "ticket", "credential", "session", "apikey", "samlresponse",
// "samlart" or "wresult", or one of its words (cut at what is no ASCII letter
// or digit, and where a capital follows a small letter) is "pin", "nip",
// "code", "key", "cle", "pass", "passe", "pwd", "mdp" or "otp"
// ("CodePin", "client_secret", "refresh_token", "device_code", "ticket").
[[nodiscard]] bool EstParametreSecretHttp(StringView ANom);
// A query (without its "?") as a trace or a journal may show it: the value of
// each secret parameter (EstParametreSecretHttp), up to the next "&" or ";",
// written kValeurMasqueeHttp; names, separators and the other parameters as
// they stand.
[[nodiscard]] String MasquerParametresSecretsHttp(StringView ARequete);

// The largest request body a handler accepts by default (10 MiB).
inline constexpr int64_t kTailleMaxContentLengthHttp = 10485760;

class TTraitementRequeteHttp {
 public:
  // AImpersonnalisation replaces the server's for this handler (nil: the
  // server's). Every address allowed, 10 MiB, address control on, not
  // public.
  explicit TTraitementRequeteHttp(IPtr<IImpersonnalisationUtilisateur> AImpersonnalisation = nullptr);
  virtual ~TTraitementRequeteHttp() = default;
  TTraitementRequeteHttp(const TTraitementRequeteHttp&) = delete;
  TTraitementRequeteHttp& operator=(const TTraitementRequeteHttp&) = delete;

  // When the address control is on and the caller lies in none of the
  // allowed blocks: answers 404 and false.
  [[nodiscard]] virtual bool Verifier(TEchangeConnexionHttp& AEchange);
  virtual void ComposerReponse(TEchangeConnexionHttp& AEchange) = 0;
  // Before the body of a POST or PUT is read; false refuses the request.
  [[nodiscard]] virtual bool VerifierPost(TEchangeConnexionHttp& AEchange);
  // Whether a handler not public serves the session the request runs
  // under, asked while that session is current: before the body of a POST
  // or PUT is read, and again before ComposerReponse. False refuses the
  // request (403). Every session by default; a handler reserved to some
  // administrators answers for its own.
  [[nodiscard]] virtual bool AccepterSessionCourante(TEchangeConnexionHttp& AEchange);
  // Whether the answer depends on the request's bytes alone: neither on
  // the session the request runs under, nor on the time, nor on any state
  // that changes unless the dispatcher does. The server may then keep the
  // answer of a GET and give it to the same request from its I/O thread.
  // False by default.
  [[nodiscard]] virtual bool ReponseSelonRequeteSeule() const { return false; }

  // Replaces the allowed blocks.
  void FiltrerAppelants(std::span<const TypeBlocIp> ABlocs);
  void SetAvecControleIPAutorisees(bool AAvecControle) { FAvecControleIPAutorisees = AAvecControle; }
  int64_t GetTailleMaxContentLength() const { return FTailleMaxContentLength; }
  void SetTailleMaxContentLength(int64_t ATaille) { FTailleMaxContentLength = ATaille; }
  // A public handler runs without an authenticated session.
  void SetPublic(bool APublic) { FPublic = APublic; }
  bool EstPublic() const { return FPublic; }

  // Whether the request may reach this handler, without running it: public,
  // or the impersonation (the handler's own, else AImpersonnalisation)
  // makes a session current that AccepterSessionCourante accepts; that
  // session is given back at once. Called before a body is read.
  [[nodiscard]] bool AutoriserAppel(TEchangeConnexionHttp& AEchange,
                                    const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation);
  // Verifier, then ComposerReponse inside the impersonation (the handler's
  // own, else AImpersonnalisation); the previous context comes back after
  // it, also when it raises. A handler not public whose request runs under
  // no session, or under one it does not accept, is answered 403 and does
  // not run.
  void VerifierEtComposerReponse(TEchangeConnexionHttp& AEchange,
                                 const IPtr<IImpersonnalisationUtilisateur>& AImpersonnalisation);

 private:
  std::vector<TypeBlocIp> FBlocsIpAutorisees;
  int64_t FTailleMaxContentLength = kTailleMaxContentLengthHttp;
  IPtr<IImpersonnalisationUtilisateur> FImpersonnalisationUtilisateur;
  bool FAvecControleIPAutorisees = true;
  bool FPublic = false;
};

// A handler whose answer is a text prepared once.
class TTraitementRequeteHttpAvecReponsePrechargee : public TTraitementRequeteHttp {
 public:
  using TTraitementRequeteHttp::TTraitementRequeteHttp;
  // Sets FReponse as the response text.
  void ComposerReponse(TEchangeConnexionHttp& AEchange) override;

 protected:
  String FReponse;
};

// A routing entry of the dispatcher: a kind of request and the handler it
// leads to, owned by the entry. Either a URL link or a filter.
class TAiguillageTraitementRequeteHttp {
 public:
  virtual ~TAiguillageTraitementRequeteHttp() = default;
  TAiguillageTraitementRequeteHttp(const TAiguillageTraitementRequeteHttp&) = delete;
  TAiguillageTraitementRequeteHttp& operator=(const TAiguillageTraitementRequeteHttp&) = delete;

  TypeGenreRequeteHttp GetGenreRequete() const { return FGenreRequete; }
  TTraitementRequeteHttp* GetTraitementRequeteHttp() const { return FTraitement.get(); }
  // Replaces the handler; the previous one is freed.
  void SetTraitementRequeteHttp(std::unique_ptr<TTraitementRequeteHttp> ATraitement) {
    FTraitement = std::move(ATraitement);
  }

 protected:
  explicit TAiguillageTraitementRequeteHttp(TypeGenreRequeteHttp AGenreRequete,
                                            std::unique_ptr<TTraitementRequeteHttp> ATraitement = nullptr)
      : FGenreRequete(AGenreRequete), FTraitement(std::move(ATraitement)) {}

 private:
  TypeGenreRequeteHttp FGenreRequete;
  std::unique_ptr<TTraitementRequeteHttp> FTraitement;
};

// A URL link: the requests of its kind whose decoded relative URL has its
// key go to its handler.
class TLienUrlTraitementRequeteHttp final : public TAiguillageTraitementRequeteHttp {
 public:
  // The key is TransformerUrl(AUrl).
  TLienUrlTraitementRequeteHttp(TypeGenreRequeteHttp AGenreRequete, StringView AUrl,
                                std::unique_ptr<TTraitementRequeteHttp> ATraitement);

  // The link key: every "\" read as "/", lower case (the user locale's
  // casing), a leading "/" (also for an empty URL).
  [[nodiscard]] static String TransformerUrl(StringView AUrl);
  const String& GetUrl() const { return FUrl; }

 private:
  String FUrl;
};

// A route filter for one kind of request: decides whether its handler takes
// a request. Created without handler; the dispatcher gives it one.
class TFiltreTraitementRequeteHttp : public TAiguillageTraitementRequeteHttp {
 public:
  explicit TFiltreTraitementRequeteHttp(TypeGenreRequeteHttp AGenreRequete)
      : TAiguillageTraitementRequeteHttp(AGenreRequete) {}

  // AUrlRelative: the exchange's relative URL, not decoded.
  [[nodiscard]] virtual bool EstConcernePar(TEchangeConnexionHttp& AEchange, const String& AUrlRelative) = 0;
};

class TAiguilleurHttp {
 public:
  // The URL links of one kind, sorted by key.
  class TListeLiensUrlTraitementRequeteHttp {
   public:
    // Binary search of TransformerUrl(AUrl): true with its index; else
    // false with the index of the last link whose key sorts before it (-1
    // when none).
    [[nodiscard]] bool Indice(StringView AUrl, int32_t& AIndice) const;
    // Inserts the link at its place. A key already linked keeps its first
    // link: false, and the new link (with its handler) is freed.
    bool Ajouter(std::unique_ptr<TLienUrlTraitementRequeteHttp> ALien);
    int32_t Nombre() const { return static_cast<int32_t>(FLiens.size()); }
    const TLienUrlTraitementRequeteHttp& Lien(int32_t AIndice) const { return *FLiens[static_cast<size_t>(AIndice)]; }
    void Vider() { FLiens.clear(); }

   private:
    std::vector<std::unique_ptr<TLienUrlTraitementRequeteHttp>> FLiens;
  };

  // The filters of one kind, in registration order.
  class TListeFiltresTraitementRequeteHttp {
   public:
    // The first filter concerned by the exchange's relative URL (taken
    // once, not decoded): true with its index.
    [[nodiscard]] bool Indice(TEchangeConnexionHttp& AEchange, int32_t& AIndice) const;
    void Ajouter(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre) { FFiltres.push_back(std::move(AFiltre)); }
    int32_t Nombre() const { return static_cast<int32_t>(FFiltres.size()); }
    TFiltreTraitementRequeteHttp& Filtre(int32_t AIndice) const { return *FFiltres[static_cast<size_t>(AIndice)]; }
    void Vider() { FFiltres.clear(); }

   private:
    std::vector<std::unique_ptr<TFiltreTraitementRequeteHttp>> FFiltres;
  };

  TAiguilleurHttp() = default;
  TAiguilleurHttp(const TAiguilleurHttp&) = delete;
  TAiguilleurHttp& operator=(const TAiguilleurHttp&) = delete;

  // The link key (TLienUrlTraitementRequeteHttp::TransformerUrl).
  static String TransformerUrl(StringView AUrl) { return TLienUrlTraitementRequeteHttp::TransformerUrl(AUrl); }
  // The kind of the exchange's verb: HEAD, POST, PUT, DELETE, and GET for
  // every other verb.
  static TypeGenreRequeteHttp GetGenreRequete(const TEchangeConnexionHttp& AEchange);

  // A link goes to the links of its kind, a filter to the filters of its
  // kind.
  void AjouterAiguillage(std::unique_ptr<TAiguillageTraitementRequeteHttp> AAiguillage);
  // Adds a link; a key already linked for that kind keeps its first
  // handler (the new one is freed).
  void AjouterLienUrl(TypeGenreRequeteHttp AGenre, StringView AUrl, std::unique_ptr<TTraitementRequeteHttp> ATraitement);
  // Gives the handler to the filter, then appends the filter to its kind.
  void AjouterFiltre(std::unique_ptr<TFiltreTraitementRequeteHttp> AFiltre,
                     std::unique_ptr<TTraitementRequeteHttp> ATraitement);
  // Owned from then on; a handler set before is freed.
  void SetTraitementParDefaut(TypeGenreRequeteHttp AGenre, std::unique_ptr<TTraitementRequeteHttp> ATraitement);
  // Frees every link, filter and default handler.
  void Vider();

  // The handler of the request: the link of its decoded relative URL, else
  // the first filter concerned, else the kind's default handler. True when
  // one of them was found (ATraitement may still be nil: a filter without
  // handler).
  [[nodiscard]] bool ChercherTraitement(TEchangeConnexionHttp& AEchange, TTraitementRequeteHttp*& ATraitement) const;

  const TListeLiensUrlTraitementRequeteHttp& GetLiensUrl(TypeGenreRequeteHttp AGenre) const {
    return FLiensUrl[static_cast<std::size_t>(AGenre)];
  }

  // The kept responses emptied at each change, while they live.
  void AbonnerReponsesGardees(std::weak_ptr<TReponsesGardeesHttp> AReponses);

 private:
  void SignalerChangement();

  std::vector<std::weak_ptr<TReponsesGardeesHttp>> FReponsesGardees;
  static constexpr std::size_t kNombreGenres = 5;
  std::array<TListeLiensUrlTraitementRequeteHttp, kNombreGenres> FLiensUrl;
  std::array<TListeFiltresTraitementRequeteHttp, kNombreGenres> FFiltres;
  std::array<std::unique_ptr<TTraitementRequeteHttp>, kNombreGenres> FTraitementsParDefaut;
};

}  // namespace ql
