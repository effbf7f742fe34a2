// Keeps the library target non-empty until its first sources land.
namespace orvik {
int placeholder() { return 0; }
}
