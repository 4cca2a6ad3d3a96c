/*
 * Gives the base message its default readers and gives the list its conversion to an array
 * message. Reading a kind the message is not returns shared empty constants, and the writable
 * vector and map readers return a per-thread scratch container.
 */
#include "network/sio/sio_message.h"

namespace sio {

namespace {
const std::string emptyString;
const std::shared_ptr<const std::string> emptyBinary;
const std::vector<message::ptr> emptyVector;
const std::map<std::string, message::ptr> emptyMap;
// Writable stand-ins for the non-container kinds; callers must not rely on
// writes to them, which only keeps a wrong-kind write from crashing.
thread_local std::vector<message::ptr> scratchVector;
thread_local std::map<std::string, message::ptr> scratchMap;
} // namespace

const std::string& message::get_string() const { return emptyString; }
const std::shared_ptr<const std::string>& message::get_binary() const { return emptyBinary; }
const std::vector<message::ptr>& message::get_vector() const { return emptyVector; }
std::vector<message::ptr>& message::get_vector()
{
    // Cleared on every call, so whatever was written through one call is gone by the next call on
    // the same thread.
    scratchVector.clear();
    return scratchVector;
}
const std::map<std::string, message::ptr>& message::get_map() const { return emptyMap; }
std::map<std::string, message::ptr>& message::get_map()
{
    scratchMap.clear();
    return scratchMap;
}

binary_message::binary_message(std::shared_ptr<const std::string> v)
    : message(flag_binary), m_value(v ? std::move(v) : std::make_shared<const std::string>())
{
}

message::ptr message::list::to_array_message() const
{
    // The list's pointers are copied into the new array; the values they point to are shared, not
    // copied.
    message::ptr array = array_message::create();
    array->get_vector() = m_values;
    return array;
}

message::ptr message::list::to_array_message(const std::string& event_name) const
{
    // The event name goes first, so list{1, 2} with "move" becomes ["move", 1, 2].
    message::ptr array = to_array_message();
    array->get_vector().insert(array->get_vector().begin(), string_message::create(event_name));
    return array;
}

} // namespace sio
