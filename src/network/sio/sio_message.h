/*
 * Models socket.io argument values as a shared tree of values, each tagged with its kind. Each
 * kind is made only through its static create, which returns a shared pointer, and overrides only
 * the readers of its own kind. All other readers fall back to the neutral defaults of the base, so
 * callers either test get_flag or accept a zero or empty value. Arrays and objects are the kinds
 * that can change, filled through their non-const readers. A list gathers the arguments of one
 * event and turns them into the array that is sent.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sio {

// A socket.io argument value. Values are shared and read-only once built,
// except arrays and objects, which their builder fills before sending.
class message
{
public:
    // Set at construction and never changed; callers test this tag instead of casting to find a
    // value's kind.
    enum flag { flag_integer, flag_double, flag_string, flag_binary, flag_array, flag_object, flag_boolean, flag_null };

    using ptr = std::shared_ptr<message>;
    class list;

    virtual ~message() = default;

    flag get_flag() const { return m_flag; }

    // Readers give a neutral value when the kind does not match, as the
    // callers treat a wrong kind like an absent value.
    virtual int64_t get_int() const { return 0; }
    virtual double get_double() const { return 0.0; }
    virtual const std::string& get_string() const;
    virtual const std::shared_ptr<const std::string>& get_binary() const;
    virtual const std::vector<ptr>& get_vector() const;
    virtual std::vector<ptr>& get_vector();
    virtual const std::map<std::string, ptr>& get_map() const;
    virtual std::map<std::string, ptr>& get_map();
    virtual bool get_bool() const { return false; }

protected:
    // Only the subclasses construct a message, and each one fixes its own flag.
    explicit message(flag f) : m_flag(f) {}

private:
    flag m_flag;
};

class int_message : public message
{
public:
    // The constructors are private, so every value lives behind a shared pointer.
    static message::ptr create(int64_t v) { return ptr(new int_message(v)); }
    int64_t get_int() const override { return m_value; }
    // An integer also reads as a double, but a double is not read back as an integer: get_int on a
    // double gives the base's 0.
    double get_double() const override { return static_cast<double>(m_value); }

private:
    explicit int_message(int64_t v) : message(flag_integer), m_value(v) {}
    int64_t m_value;
};

class double_message : public message
{
public:
    static message::ptr create(double v) { return ptr(new double_message(v)); }
    double get_double() const override { return m_value; }

private:
    explicit double_message(double v) : message(flag_double), m_value(v) {}
    double m_value;
};

class string_message : public message
{
public:
    static message::ptr create(std::string v) { return ptr(new string_message(std::move(v))); }
    const std::string& get_string() const override { return m_value; }

private:
    explicit string_message(std::string v) : message(flag_string), m_value(std::move(v)) {}
    std::string m_value;
};

class binary_message : public message
{
public:
    static message::ptr create(std::shared_ptr<const std::string> v) { return ptr(new binary_message(std::move(v))); }
    const std::shared_ptr<const std::string>& get_binary() const override { return m_value; }

private:
    explicit binary_message(std::shared_ptr<const std::string> v);
    std::shared_ptr<const std::string> m_value;
};

class array_message : public message
{
public:
    static message::ptr create() { return ptr(new array_message()); }
    const std::vector<ptr>& get_vector() const override { return m_values; }
    std::vector<ptr>& get_vector() override { return m_values; }

private:
    array_message() : message(flag_array) {}
    std::vector<ptr> m_values;
};

class object_message : public message
{
public:
    static message::ptr create() { return ptr(new object_message()); }
    const std::map<std::string, ptr>& get_map() const override { return m_values; }
    std::map<std::string, ptr>& get_map() override { return m_values; }

private:
    object_message() : message(flag_object) {}
    std::map<std::string, ptr> m_values;
};

class bool_message : public message
{
public:
    static message::ptr create(bool v) { return ptr(new bool_message(v)); }
    bool get_bool() const override { return m_value; }

private:
    explicit bool_message(bool v) : message(flag_boolean), m_value(v) {}
    bool m_value;
};

class null_message : public message
{
public:
    static message::ptr create() { return ptr(new null_message()); }

private:
    null_message() : message(flag_null) {}
};

// The arguments of an event or an acknowledgement, in order.
class message::list
{
public:
    list() = default;
    // A null pointer given here or to push is skipped; the initializer-list form keeps its values
    // as given.
    list(message::ptr m) { if (m) m_values.push_back(std::move(m)); }
    list(const std::string& text) : list(string_message::create(text)) {}
    // A text becomes one string argument.
    list(const char* text) : list(std::string(text)) {}
    list(std::initializer_list<message::ptr> values) : m_values(values) {}

    void push(message::ptr m) { if (m) m_values.push_back(std::move(m)); }
    size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    // operator[] does not check its index; at throws std::out_of_range.
    const message::ptr& operator[](size_t i) const { return m_values[i]; }
    const message::ptr& at(size_t i) const { return m_values.at(i); }
    message::ptr to_array_message() const;
    message::ptr to_array_message(const std::string& event_name) const;

private:
    std::vector<message::ptr> m_values;
};

} // namespace sio
