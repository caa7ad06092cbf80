# The small call of InvocationBoucleLocaleBench, as Cap'n Proto messages.
@0x9ed4ecba4f391421;

struct RequeteCapnp {
  a @0 :Int32;
  b @1 :Text;
}

struct ReponseCapnp {
  resultat @0 :Int32;
}
